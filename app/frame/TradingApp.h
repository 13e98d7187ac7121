#pragma once
// The application: starts the controller, opens the main frame, builds the
// window manager over the frame's client area and restores the saved
// workspace; at exit shuts the controller down, after the frame has saved
// the workspace and destroyed the views. Nothing connects by itself.

#include <type_traits>

#include <wx/weakref.h>

#include "app/frame/MainFrame.h"
#include "app/frame/ViewRegistry.h"
#include "controller/AppController.h"

class CTradingApp {
 public:
  static constexpr const wchar_t* kErrorCaption = L"error";

  explicit CTradingApp(CAppController& controller = GetAppController());
  ~CTradingApp();

  // The view kinds and dialogs the program has; filled before InitInstance.
  CViewRegistry& GetViews() { return m_views; }

  // Start-up. A failure is shown under "error" and leaves no window: false.
  bool InitInstance();
  // After the frame is gone: the window manager (if it is still there), then
  // the controller, while wx still runs. Runs once.
  void ExitInstance();
  // The About box.
  void OnAppAbout();

  // Null before start-up and once the frame is gone.
  CMainFrame* GetMainFrame() const { return m_frame.get(); }

 private:
  CAppController& m_controller;
  CViewRegistry m_views;
  wxWeakRef<CMainFrame> m_frame;
  bool m_exited = false;
};
