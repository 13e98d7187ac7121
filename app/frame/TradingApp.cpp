/*
 * Starts and stops the application. InitInstance sets up the controller, shows the main frame,
 * creates the window manager over the frame's client area and loads the workspace. Any throw along
 * the way is shown in a box and the start is undone. ExitInstance shuts the controller down, once
 * only.
 */
#include "app/frame/TradingApp.h"

#include <exception>

#include "app/dialogs/AboutDlg.h"
#include "foundation/Exception.h"
#include "platform/MessageBox.h"
#include "platform/Utf8.h"
#include "platform/wx/WxWindows.h"

CTradingApp::CTradingApp(CAppController& controller) : m_controller(controller) {}

CTradingApp::~CTradingApp() { ExitInstance(); }

bool CTradingApp::InitInstance() {
  std::wstring error;
  try {
    m_controller.SetViewMaker(&m_views);
    m_controller.Init();
    m_frame = new CMainFrame(m_controller, m_views);
    m_frame->Show();
    m_frame->Update();
    CChildView* child = m_frame->GetChildView();
    const wxSize client = child->GetClientSize();
    // The window manager's rectangle is the client view's size, read after the frame has been
    // shown.
    m_controller.CreateWindowManager(Platform::ToHwnd(child), RECT{0, 0, client.GetWidth(), client.GetHeight()});
    m_frame->AttachWindowManager();
    m_controller.LoadWorkspace();
    return true;
  } catch (const Win32::CException& e) {
    error = e.GetWhat();
  } catch (const std::exception& e) {
    error = Platform::Utf8ToWide(e.what());
  } catch (...) {
    error = L"unknown exception";
  }
  MessageBoxW(nullptr, error.c_str(), kErrorCaption, MB_OK | MB_ICONERROR);
  // No window stays: the program ends.
  if (m_frame) {
    // Discard runs before Destroy so the frame's teardown does not save the workspace of a failed
    // start.
    m_frame->GetCommands().Discard();
    m_frame->Destroy();
    m_frame = nullptr;
  }
  ExitInstance();
  return false;
}

void CTradingApp::ExitInstance() {
  // The destructor calls this too, after a failed InitInstance has already run it.
  if (m_exited) return;
  m_exited = true;
  // Nothing thrown while shutting down leaves ExitInstance, which the destructor also runs.
  try {
    // Normally the frame did this before it went.
    m_controller.DestroyWindowManager();
    m_controller.Shutdown();
    m_controller.SetViewMaker(nullptr);
  } catch (...) {
  }
}

void CTradingApp::OnAppAbout() {
  CAboutDlg dialog(m_frame.get());
  dialog.DoModal();
}
