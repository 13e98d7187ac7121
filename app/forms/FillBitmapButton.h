#pragma once
// A button drawn as one bitmap stretched over the whole button: the pressed
// bitmap while it is held, else the focused, the disabled or the normal one.
// With the focus and no focused bitmap it is outlined; Space or Enter
// pressed and let go there clicks it, as a tap does.

#include <wx/bitmap.h>
#include <wx/control.h>

#include "app/res/Bitmaps.h"

class CFillBitmapButton : public wxControl {
 public:
  enum EBitmap { kNormal, kSelected, kFocused, kDisabled, kBitmapCount };

  CFillBitmapButton(wxWindow* parent, int id, const wxString& text, const wxSize& size);
  ~CFillBitmapButton() override;

  // Bitmaps not given stay unloaded.
  void LoadBitmaps(XpmData normal, XpmData selected = nullptr, XpmData focused = nullptr,
                   XpmData disabled = nullptr);

  // Which bitmap a button in this state shows, given which are loaded.
  static EBitmap ChooseBitmap(bool selected, bool focused, bool disabled, const bool loaded[kBitmapCount]);
  EBitmap GetShownBitmap() const;
  bool IsPressed() const { return m_pressed; }

 protected:
  wxSize DoGetBestSize() const override;

 private:
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnKeyUp(wxKeyEvent& event);
  void OnFocus(wxFocusEvent& event);
  void Click();

  wxBitmap m_bitmaps[kBitmapCount];
  wxSize m_size;
  bool m_pressed = false;
  // Held down by Space or Enter rather than by the pointer.
  bool m_keyPressed = false;
};
