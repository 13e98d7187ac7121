#pragma once
// The terminal's one top-level window: the menu bar and the toolbar, the
// client area that holds the workspace views, and two timers: timer 1 drains
// the controller's queue every 10 ms (it keeps running inside modal dialogs),
// timer 2 shows the connection on the connect button every 500 ms. The keys
// go to the active view: the frame passes its focus on to it, also once the
// last dialog over it has closed. Closing
// asks first; minimising asks whether to end the terminal. Before the window
// goes the workspace is saved and the views are destroyed.

#include <memory>

#include <wx/frame.h>
#include <wx/timer.h>

#include "app/frame/ChildView.h"
#include "app/frame/FrameCommands.h"
#include "app/frame/ViewRegistry.h"

class CMainFrame : public wxFrame, public IFrameDialogs {
 public:
  static constexpr int kDrainTimerId = 1;
  static constexpr int kDrainPeriodMs = 10;
  static constexpr int kConnectTimerId = 2;
  static constexpr int kConnectPeriodMs = 500;

  CMainFrame(CAppController& controller, CViewRegistry& views);
  ~CMainFrame() override;

  CChildView* GetChildView() const { return m_childView; }
  CFrameCommands& GetCommands() { return m_commands; }
  // The progress dialog polls at this period (tests shorten it).
  void SetProgressPeriod(int ms) { m_progressPeriod = ms; }
  // After the window manager exists: its "v" button chooses through the frame.
  void AttachWindowManager();
  // Saves the workspace, stops the timers and destroys the views, then the window.
  void DestroyFrame();
  // The keys to the active view; to the client area when there is none.
  void FocusActiveView();

  // IFrameDialogs: the real dialogs, modal over the frame.
  int ShowLogin() override;
  int ShowProgress() override;
  bool PickInstrument(std::wstring& market, CInstrument& instrument) override;
  bool EditInstrumentList() override;
  void ShowSettings() override;
  void ShowAbout() override;

 private:
  class CDialogsClosed;

  void CreateMenuBar();
  void CreateCommandBar();
  void CreateAccelerators();
  void TearDown();
  void UpdateConnectButton();

  void OnMenu(wxCommandEvent& event);
  void OnDrainTimer(wxTimerEvent& event);
  void OnConnectTimer(wxTimerEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnIconize(wxIconizeEvent& event);
  void OnSetFocus(wxFocusEvent& event);

  CViewRegistry& m_views;
  CFrameCommands m_commands;
  CChildView* m_childView;
  wxTimer m_drainTimer;
  wxTimer m_connectTimer;
  int m_progressPeriod;
  bool m_askingMinimise = false;
  std::unique_ptr<CDialogsClosed> m_dialogsClosed;
};
