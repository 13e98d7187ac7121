// The terminal's program: wx's application over CTradingApp, with the real
// message boxes and windows installed and the stack of modal dialogs kept, so
// that a covered dialog ends when the one above it closes.

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <wx/app.h>
#include <wx/image.h>

#include "app/frame/TradingApp.h"
#include "program/TerminalViews.h"
#include "platform/wx/ModalDialogStack.h"
#include "platform/wx/WxMessageBoxes.h"
#include "platform/wx/WxWindows.h"

namespace {

// wx's own assertion box would stop the program in a modal loop; it is logged.
void LogAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
               const wxString& message) {
  std::fprintf(stderr, "wx assertion %s:%d in %s: %s %s\n", file.utf8_str().data(), line,
               function.utf8_str().data(), condition.utf8_str().data(), message.utf8_str().data());
}

}  // namespace

// Outside the unnamed namespace: wxIMPLEMENT_APP defines wxGetApp() for it,
// which nothing here calls and which would otherwise be an unused local function.
class CTerminalApp : public wxApp {
 public:
  // Before GTK starts: scroll bars always shown, so that a list or a form
  // with more than fits shows that it scrolls.
  CTerminalApp() { setenv("GTK_OVERLAY_SCROLLING", "0", 0); }

  bool OnInit() override {
    wxSetAssertHandler(LogAssert);
    wxInitAllImageHandlers();
    Platform::SetMessageBoxes(&m_messageBoxes);
    Platform::SetWindows(&m_windows);
    m_modalDialogs = std::make_unique<Platform::CModalDialogStack>();
    RegisterTerminalViews(m_app.GetViews(), GetAppController());
    if (m_app.InitInstance()) return true;
    Uninstall();
    return false;
  }

  // The controller is shut down here, while wx still runs; never from a
  // static destructor after it is gone.
  int OnExit() override {
    m_app.ExitInstance();
    Uninstall();
    return wxApp::OnExit();
  }

 private:
  void Uninstall() {
    Platform::SetMessageBoxes(nullptr);
    Platform::SetWindows(nullptr);
    m_modalDialogs.reset();
  }

  Platform::CWxMessageBoxes m_messageBoxes;
  Platform::CWxWindows m_windows;
  std::unique_ptr<Platform::CModalDialogStack> m_modalDialogs;
  CTradingApp m_app;
};

wxIMPLEMENT_APP(CTerminalApp);
