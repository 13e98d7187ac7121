/*
 * A self-drawn control that paints one of four bitmaps scaled to its client area and sends a
 * wxEVT_BUTTON with its id when pressed and released by the mouse or by Space or Enter. m_pressed
 * marks either kind of hold, and m_keyPressed marks a keyboard hold, so that key-up, focus loss
 * and capture loss can each end the hold they own. Each state change calls Refresh, and OnPaint
 * then picks the bitmap through GetShownBitmap.
 */
#include "app/forms/FillBitmapButton.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/settings.h>

CFillBitmapButton::CFillBitmapButton(wxWindow* parent, int id, const wxString& text, const wxSize& size)
    : wxControl(parent, id, wxDefaultPosition, size, wxBORDER_NONE), m_size(size) {
  SetLabel(text);
  // OnPaint covers the whole client area itself, so wx need not erase the background first.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CFillBitmapButton::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CFillBitmapButton::OnLeftDown, this);
  // A quick second tap arrives as a double click; binding it to the press handler keeps it a
  // press.
  Bind(wxEVT_LEFT_DCLICK, &CFillBitmapButton::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CFillBitmapButton::OnLeftUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CFillBitmapButton::OnCaptureLost, this);
  Bind(wxEVT_KEY_DOWN, &CFillBitmapButton::OnKeyDown, this);
  Bind(wxEVT_KEY_UP, &CFillBitmapButton::OnKeyUp, this);
  Bind(wxEVT_SET_FOCUS, &CFillBitmapButton::OnFocus, this);
  Bind(wxEVT_KILL_FOCUS, &CFillBitmapButton::OnFocus, this);
}

CFillBitmapButton::~CFillBitmapButton() {
  // A button destroyed while held must not leave the mouse captured.
  if (HasCapture()) ReleaseMouse();
}

void CFillBitmapButton::LoadBitmaps(XpmData normal, XpmData selected, XpmData focused, XpmData disabled) {
  const XpmData images[kBitmapCount] = {normal, selected, focused, disabled};
  // A null entry leaves an invalid bitmap, which GetShownBitmap counts as unloaded.
  for (int i = 0; i < kBitmapCount; ++i) m_bitmaps[i] = images[i] ? wxBitmap(images[i]) : wxBitmap();
  Refresh();
}

CFillBitmapButton::EBitmap CFillBitmapButton::ChooseBitmap(bool selected, bool focused, bool disabled,
                                                           const bool loaded[kBitmapCount]) {
  // The pressed state wins over focus, and focus over disabled. For example, a pressed, focused
  // button with only the normal and focused bitmaps loaded shows kFocused. A disabled button
  // without a disabled bitmap shows kNormal.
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
  // kNormal is returned even when it is unloaded, so this grey fill stands in for any missing
  // bitmap, and also for an empty client area.
  if (!bitmap.IsOk() || size.x <= 0 || size.y <= 0) {
    dc.SetBrush(*wxLIGHT_GREY_BRUSH);
    dc.DrawRectangle(wxPoint(0, 0), size);
    return;
  }
  if (bitmap.GetSize() == size) {
    dc.DrawBitmap(bitmap, 0, 0);
  } else {
    // Nearest-neighbour scaling keeps pixel edges hard; it is redone on each paint while the sizes
    // differ.
    dc.DrawBitmap(wxBitmap(bitmap.ConvertToImage().Scale(size.x, size.y, wxIMAGE_QUALITY_NEAREST)), 0, 0);
  }
  // Without a bitmap of its own the focus is outlined, so the keys' place shows.
  if (HasFocus() && !m_bitmaps[kFocused].IsOk()) {
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), 2));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(wxRect(size).Deflate(1));
  }
}

void CFillBitmapButton::OnLeftDown(wxMouseEvent&) {
  if (!IsEnabled()) return;
  m_pressed = true;
  // Capturing the mouse makes the release arrive even when the pointer has left the button.
  if (!HasCapture()) CaptureMouse();
  Refresh();
}

void CFillBitmapButton::OnLeftUp(wxMouseEvent& event) {
  // A release with no press before it does nothing; that is the case after a disabled press or a
  // lost capture.
  if (!m_pressed) return;
  m_pressed = false;
  if (HasCapture()) ReleaseMouse();
  Refresh();
  // A release outside the button only unpresses it.
  if (!wxRect(GetClientSize()).Contains(event.GetPosition())) return;
  Click();
}

void CFillBitmapButton::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // Losing the capture cancels either kind of hold without a click.
  m_pressed = false;
  m_keyPressed = false;
  Refresh();
}

namespace {

bool IsClickKey(const wxKeyEvent& event) {
  // Modified keys such as Ctrl+Enter are left to other handlers.
  if (event.HasAnyModifiers()) return false;
  switch (event.GetKeyCode()) {
    case WXK_SPACE:
    case WXK_NUMPAD_SPACE:
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      return true;
    default:
      return false;
  }
}

}  // namespace

void CFillBitmapButton::OnKeyDown(wxKeyEvent& event) {
  if (!IsClickKey(event)) {
    event.Skip();
    return;
  }
  // The key repeats while held: the button stays pressed until it is let go.
  if (!IsEnabled() || m_pressed) return;
  m_pressed = true;
  m_keyPressed = true;
  Refresh();
}

void CFillBitmapButton::OnKeyUp(wxKeyEvent& event) {
  // Only a hold started by a key ends here with a click; a mouse hold leaves m_keyPressed false,
  // so the key-up is skipped.
  if (!IsClickKey(event) || !m_keyPressed) {
    event.Skip();
    return;
  }
  m_pressed = false;
  m_keyPressed = false;
  Refresh();
  Click();
}

void CFillBitmapButton::OnFocus(wxFocusEvent& event) {
  event.Skip();
  // A key held while the focus leaves presses nothing.
  if (event.GetEventType() == wxEVT_KILL_FOCUS && m_keyPressed) {
    m_pressed = false;
    m_keyPressed = false;
  }
  // The refresh redraws the focus outline or the focused bitmap.
  Refresh();
}

void CFillBitmapButton::Click() {
  // ProcessWindowEvent lets the command event go up to the parents, as a native button's click
  // would.
  wxCommandEvent click(wxEVT_BUTTON, GetId());
  click.SetEventObject(this);
  ProcessWindowEvent(click);
}
