#include "app/forms/FillBitmapButton.h"

#include <wx/dcclient.h>
#include <wx/image.h>

CFillBitmapButton::CFillBitmapButton(wxWindow* parent, int id, const wxString& text, const wxSize& size)
    : wxControl(parent, id, wxDefaultPosition, size, wxBORDER_NONE), m_size(size) {
  SetLabel(text);
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CFillBitmapButton::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CFillBitmapButton::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &CFillBitmapButton::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CFillBitmapButton::OnLeftUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CFillBitmapButton::OnCaptureLost, this);
}

CFillBitmapButton::~CFillBitmapButton() {
  // A button destroyed while held must not leave the mouse captured.
  if (HasCapture()) ReleaseMouse();
}

void CFillBitmapButton::LoadBitmaps(XpmData normal, XpmData selected, XpmData focused, XpmData disabled) {
  const XpmData images[kBitmapCount] = {normal, selected, focused, disabled};
  for (int i = 0; i < kBitmapCount; ++i) m_bitmaps[i] = images[i] ? wxBitmap(images[i]) : wxBitmap();
  Refresh();
}

CFillBitmapButton::EBitmap CFillBitmapButton::ChooseBitmap(bool selected, bool focused, bool disabled,
                                                           const bool loaded[kBitmapCount]) {
  if (selected && loaded[kSelected]) return kSelected;
  if (focused && loaded[kFocused]) return kFocused;
  if (disabled) return loaded[kDisabled] ? kDisabled : kNormal;
  return kNormal;
}

CFillBitmapButton::EBitmap CFillBitmapButton::GetShownBitmap() const {
  bool loaded[kBitmapCount];
  for (int i = 0; i < kBitmapCount; ++i) loaded[i] = m_bitmaps[i].IsOk();
  return ChooseBitmap(m_pressed, HasFocus(), !IsEnabled(), loaded);
}

wxSize CFillBitmapButton::DoGetBestSize() const { return m_size; }

void CFillBitmapButton::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  const wxBitmap& bitmap = m_bitmaps[GetShownBitmap()];
  if (!bitmap.IsOk() || size.x <= 0 || size.y <= 0) {
    dc.SetBrush(*wxLIGHT_GREY_BRUSH);
    dc.DrawRectangle(wxPoint(0, 0), size);
    return;
  }
  if (bitmap.GetSize() == size) {
    dc.DrawBitmap(bitmap, 0, 0);
  } else {
    dc.DrawBitmap(wxBitmap(bitmap.ConvertToImage().Scale(size.x, size.y, wxIMAGE_QUALITY_NEAREST)), 0, 0);
  }
}

void CFillBitmapButton::OnLeftDown(wxMouseEvent&) {
  if (!IsEnabled()) return;
  m_pressed = true;
  if (!HasCapture()) CaptureMouse();
  Refresh();
}

void CFillBitmapButton::OnLeftUp(wxMouseEvent& event) {
  if (!m_pressed) return;
  m_pressed = false;
  if (HasCapture()) ReleaseMouse();
  Refresh();
  if (!wxRect(GetClientSize()).Contains(event.GetPosition())) return;
  wxCommandEvent click(wxEVT_BUTTON, GetId());
  click.SetEventObject(this);
  ProcessWindowEvent(click);
}

void CFillBitmapButton::OnCaptureLost(wxMouseCaptureLostEvent&) {
  m_pressed = false;
  Refresh();
}
