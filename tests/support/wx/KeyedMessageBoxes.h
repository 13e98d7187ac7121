#pragma once
// The program's real message boxes, each answered by a real key once it has
// the keyboard, as a trader answers one: the focus the box hands back when it
// closes is then the toolkit's own, which scripted answers never show.

#include <chrono>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "platform/wx/WxMessageBoxes.h"

namespace KvTest {

class CKeyedMessageBoxes : public Platform::IMessageBoxes, private wxModalDialogHook {
 public:
  // Installed for its lifetime; `key` (Return by default) answers each box.
  explicit CKeyedMessageBoxes(int key = WXK_RETURN);
  ~CKeyedMessageBoxes() override;

  int Show(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style) override;

  // The texts of the boxes shown, in order.
  const std::vector<std::wstring>& Shown() const { return m_shown; }
  // True once every box shown has been closed.
  bool AllClosed() const { return m_open == 0; }

 private:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog* dialog) override;
  void OnTick(wxTimerEvent& event);

  Platform::CWxMessageBoxes m_real;
  Platform::IMessageBoxes* m_previous;
  int m_key;
  std::vector<std::wstring> m_shown;
  std::vector<wxDialog*> m_dialogs;  // the modal dialogs open, innermost last
  wxDialog* m_box = nullptr;         // the box waiting for its key
  wxWeakRef<wxWindow> m_returnTo;  // the window to get the keyboard back
  bool m_presented = false;
  bool m_pressed = false;
  std::chrono::steady_clock::time_point m_opened;
  int m_open = 0;
  wxTimer m_tick;
};

}  // namespace KvTest
