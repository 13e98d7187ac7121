#include "tests/support/wx/KeyedMessageBoxes.h"

#include <gtk/gtk.h>

#include <algorithm>

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/uiaction.h>

#include "tests/support/Timeouts.h"

namespace KvTest {
namespace {

// The toolkit's window of the box; none before it is shown.
GtkWindow* ToolkitWindow(wxDialog& box) {
  GtkWidget* widget = box.GetHandle();
  return widget != nullptr && GTK_IS_WINDOW(widget) ? GTK_WINDOW(widget) : nullptr;
}

// Whether the toolkit's window of the box has the keyboard: a key pressed
// sooner goes to the window below it. wx does not know the native box's focus.
bool HasKeyboard(wxDialog& box) {
  GtkWindow* window = ToolkitWindow(box);
  return window != nullptr && gtk_window_has_toplevel_focus(window);
}

// Gives the box the keyboard, as a window manager gives it to a new window;
// with none, the window that had it keeps it.
void Present(wxDialog& box) {
  if (GtkWindow* window = ToolkitWindow(box)) gtk_window_present(window);
}

// Ends the native box as its window's close would; wx cannot end it.
void CloseBox(wxDialog& box) {
  GtkWidget* widget = box.GetHandle();
  if (widget != nullptr && GTK_IS_DIALOG(widget)) gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
}

}  // namespace

CKeyedMessageBoxes::CKeyedMessageBoxes(int key) : m_previous(Platform::SetMessageBoxes(this)), m_key(key) {
  Register();
  m_tick.Bind(wxEVT_TIMER, &CKeyedMessageBoxes::OnTick, this);
  m_tick.Start(20);
}

CKeyedMessageBoxes::~CKeyedMessageBoxes() {
  m_tick.Stop();
  Unregister();
  Platform::SetMessageBoxes(m_previous);
}

int CKeyedMessageBoxes::Show(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style) {
  m_shown.push_back(text);
  ++m_open;
  const int answer = m_real.Show(owner, text, caption, style);
  --m_open;
  return answer;
}

int CKeyedMessageBoxes::Enter(wxDialog* dialog) {
  m_dialogs.push_back(dialog);
  if (dynamic_cast<wxMessageDialog*>(dialog) != nullptr) {
    m_box = dialog;
    m_pressed = false;
    m_presented = false;
    m_opened = std::chrono::steady_clock::now();
  }
  return wxID_NONE;
}

void CKeyedMessageBoxes::Exit(wxDialog* dialog) {
  m_dialogs.erase(std::remove(m_dialogs.begin(), m_dialogs.end(), dialog), m_dialogs.end());
  if (dialog != m_box) return;
  m_box = nullptr;
  // A window manager gives the keyboard back to the window the box covered,
  // once the box is gone.
  m_returnTo = dialog->GetParent() != nullptr ? wxGetTopLevelParent(dialog->GetParent()) : nullptr;
}

void CKeyedMessageBoxes::OnTick(wxTimerEvent&) {
  if (m_returnTo && m_box == nullptr && m_open == 0) {
    m_returnTo->Raise();
    m_returnTo = nullptr;
  }
  if (m_box == nullptr || m_dialogs.empty() || m_dialogs.back() != m_box) return;
  // A box the key did not close would hold the test in its loop for ever.
  if (std::chrono::steady_clock::now() - m_opened > std::chrono::milliseconds(kHungMs)) {
    ADD_FAILURE() << "a box still open " << kHungMs << " ms after it was shown"
                  << (m_pressed ? ", its key pressed" : ", never given the keyboard");
    CloseBox(*m_box);
    m_box = nullptr;
    return;
  }
  if (m_pressed) return;
  if (!HasKeyboard(*m_box)) {
    if (!m_presented && m_box->GetHandle() != nullptr) {
      Present(*m_box);
      m_presented = true;
    }
    return;
  }
  // One press per box, once it is the innermost dialog and has the keyboard.
  m_pressed = true;
  wxUIActionSimulator().Char(m_key);
}

}  // namespace KvTest
