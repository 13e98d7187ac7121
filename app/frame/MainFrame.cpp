#include "app/frame/MainFrame.h"

#include <vector>

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/toolbar.h>

#include "app/dialogs/AboutDlg.h"
#include "app/dialogs/ConfigLoginStore.h"
#include "app/dialogs/ConnectionDlg.h"
#include "app/dialogs/ControllerConnectionState.h"
#include "app/forms/DisplayPlacement.h"
#include "app/forms/GuardedHandler.h"
#include "app/dialogs/ProgressDlg.h"
#include "app/settings/SettingsDlg.h"
#include "app/frame/WindowManager.h"
#include "app/res/Bitmaps.h"
#include "app/res/Menus.h"
#include "app/res/Resource.h"
#include "app/res/Strings.h"
#include "foundation/Exception.h"
#include "platform/wx/FirstShow.h"
#include "platform/wx/WxIds.h"
#include "platform/wx/WxWindows.h"

namespace {

// The frame's command bar.
constexpr int kToolBarId = 59392;

const wchar_t* MenuText(int command) {
  for (const CMenuPopup& popup : MainMenu())
    for (const CMenuItem& item : popup.items)
      if (item.id == command) return item.text;
  return L"";
}

}  // namespace

// Once the last modal dialog has closed, by OK, Cancel or Escape, the keys go
// back to the active view: GTK would give them to whatever had them before,
// often the caption bar's button that opened the dialog.
class CMainFrame::CDialogsClosed : public wxModalDialogHook {
 public:
  explicit CDialogsClosed(CMainFrame& frame) : m_frame(frame) { Register(); }
  ~CDialogsClosed() override { Unregister(); }

 protected:
  int Enter(wxDialog*) override {
    ++m_open;
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {
    // A dialog that opened before the frame does not count.
    if (m_open == 0 || --m_open > 0) return;
    // With no window manager nobody hands the X focus back to the frame: it
    // falls to the root and the keys to whatever lies under the pointer. Not
    // asked of IsActive(): it lags behind the focus events still queued.
    if (m_frame.IsShown() && !m_frame.IsIconized()) m_frame.Raise();
    m_frame.FocusActiveView();
  }

 private:
  CMainFrame& m_frame;
  int m_open = 0;
};

CMainFrame::CMainFrame(CAppController& controller, CViewRegistry& views)
    : wxFrame(nullptr, wxID_ANY, wxString(LoadResourceString(IDS_APP_TITLE))),
      m_views(views),
      m_commands(controller, *this),
      m_drainTimer(this, kDrainTimerId),
      m_connectTimer(this, kConnectTimerId),
      m_progressPeriod(CProgressDlg::kPeriodMs) {
  m_commands.SetOwner(Platform::ToHwnd(this));
  if (XpmData icon = ResourceBitmap(IDI_MAINFRAME)) SetIcon(wxIcon(icon));
  m_childView = new CChildView(this);
  CreateMenuBar();
  CreateCommandBar();
  CreateAccelerators();
  PlaceFrameOnDisplay(*this);
  // The bars never see a size below their least, under a window manager too.
  Platform::RealizeAtOwnSize(*this);

  Bind(wxEVT_MENU, &CMainFrame::OnMenu, this);
  Bind(wxEVT_TIMER, &CMainFrame::OnDrainTimer, this, kDrainTimerId);
  Bind(wxEVT_TIMER, &CMainFrame::OnConnectTimer, this, kConnectTimerId);
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
  Bind(wxEVT_ICONIZE, &CMainFrame::OnIconize, this);
  Bind(wxEVT_SET_FOCUS, &CMainFrame::OnSetFocus, this);
  m_drainTimer.Start(kDrainPeriodMs);
  m_connectTimer.Start(kConnectPeriodMs);
  m_dialogsClosed = std::make_unique<CDialogsClosed>(*this);
}

CMainFrame::~CMainFrame() { TearDown(); }

void CMainFrame::CreateMenuBar() {
  auto* bar = new wxMenuBar;
  for (const CMenuPopup& popup : MainMenu()) {
    auto* menu = new wxMenu;
    for (const CMenuItem& item : popup.items) {
      if (item.id == 0) {
        menu->AppendSeparator();
      } else {
        menu->Append(Platform::ToWxId(item.id), wxString(item.text));
      }
    }
    bar->Append(menu, wxString(LoadResourceString(popup.stringId)));
  }
  SetMenuBar(bar);
}

void CMainFrame::CreateCommandBar() {
  wxToolBar* toolBar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT, Platform::ToWxId(kToolBarId));
  toolBar->SetToolBitmapSize(wxSize(16, 16));
  for (int command : ToolbarButtons(IDR_MAINFRAME)) {
    if (command == 0) {
      toolBar->AddSeparator();
      continue;
    }
    XpmData image = ToolbarBitmap(IDR_MAINFRAME, command);
    const wxBitmap bitmap = image != nullptr ? wxBitmap(image) : wxBitmap(16, 16);
    // The connect button stays pressed while connected.
    const wxItemKind kind = command == ID_FILE_CONNECT ? wxITEM_CHECK : wxITEM_NORMAL;
    toolBar->AddTool(Platform::ToWxId(command), wxString(MenuText(command)), bitmap, wxString(MenuText(command)),
                     kind);
  }
  // A button no command of the frame answers is shown disabled.
  toolBar->EnableTool(Platform::ToWxId(ID_TOOLBAR_UNUSED), false);
  toolBar->Realize();
}

void CMainFrame::CreateAccelerators() {
  std::vector<wxAcceleratorEntry> entries;
  for (const CAccelerator& accelerator : MainAccelerators())
    entries.emplace_back(wxACCEL_CTRL, static_cast<int>(accelerator.key), Platform::ToWxId(accelerator.command));
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

void CMainFrame::AttachWindowManager() {
  if (auto* manager = dynamic_cast<CWindowManager*>(m_commands.GetController().GetWindowManager()))
    manager->SetChooseInstrument([this] { RunGuarded(this, [this] { m_commands.ChooseInstrument(); }); });
}

void CMainFrame::OnMenu(wxCommandEvent& event) {
  const int command = Platform::FromWxId(event.GetId());
  if (command == ID_APP_EXIT) {
    // As the close box: the question comes first.
    Close();
    return;
  }
  bool handled = false;
  RunGuarded(this, [&] { handled = m_commands.OnCommand(command); });
  if (!handled) event.Skip();
  if (command == ID_FILE_CONNECT) UpdateConnectButton();
}

void CMainFrame::OnDrainTimer(wxTimerEvent&) {
  // What a drain throws is shown with where it came from; nothing reaches wx.
  RunGuarded(this, [this] { m_commands.DrainEvents(); });
}

void CMainFrame::OnConnectTimer(wxTimerEvent&) { UpdateConnectButton(); }

void CMainFrame::UpdateConnectButton() {
  RunGuarded(this, [this] {
    if (wxToolBar* toolBar = GetToolBar())
      toolBar->ToggleTool(Platform::ToWxId(ID_FILE_CONNECT), m_commands.IsConnected());
  });
}

void CMainFrame::OnClose(wxCloseEvent& event) {
  bool close = true;
  if (event.CanVeto()) RunGuarded(this, [&] { close = m_commands.ConfirmClose(); });
  if (!close) {
    event.Veto();
    return;
  }
  DestroyFrame();
}

void CMainFrame::OnIconize(wxIconizeEvent& event) {
  event.Skip();
  if (!event.IsIconized() || m_askingMinimise || m_commands.IsTornDown()) return;
  // Minimised, the terminal still runs: the user may end it instead.
  m_askingMinimise = true;
  bool end = false;
  RunGuarded(this, [&] { end = m_commands.ConfirmMinimise(); });
  m_askingMinimise = false;
  if (end) DestroyFrame();
}

void CMainFrame::OnSetFocus(wxFocusEvent& event) {
  event.Skip();
  FocusActiveView();
}

void CMainFrame::FocusActiveView() {
  RunGuarded(this, [this] {
    if (m_commands.IsTornDown() || m_childView == nullptr) return;
    wxWindow* target = m_childView;
    if (auto* manager = dynamic_cast<CWindowManager*>(m_commands.GetController().GetWindowManager()))
      if (IWorkspaceView* view = manager->GetActiveView(); view != nullptr && view->GetHwnd() != nullptr)
        target = Platform::FromHwnd(view->GetHwnd());
    target->SetFocus();
  });
}

void CMainFrame::DestroyFrame() {
  TearDown();
  Destroy();
}

void CMainFrame::TearDown() {
  m_dialogsClosed.reset();
  m_drainTimer.Stop();
  m_connectTimer.Stop();
  // The views are children of the client area: they go while it still exists.
  RunGuarded(this, [this] { m_commands.Teardown(); });
}

int CMainFrame::ShowLogin() {
  CProgramConfig* config = m_commands.GetController().GetConfig();
  if (config == nullptr) return IDCANCEL;
  CConfigLoginStore store(*config);
  CConnectionDlg dialog(this, &store);
  return dialog.DoModal();
}

int CMainFrame::ShowProgress() {
  CControllerConnectionState state(m_commands.GetController());
  CProgressDlg dialog(this, &state, m_progressPeriod);
  return dialog.DoModal();
}

bool CMainFrame::PickInstrument(std::wstring& market, CInstrument& instrument) {
  return m_views.PickInstrument(this, market, instrument);
}

bool CMainFrame::EditInstrumentList() { return m_views.EditInstrumentList(this); }

void CMainFrame::ShowSettings() {
  CProgramConfig* config = m_commands.GetController().GetConfig();
  if (config == nullptr) return;
  CSettingsDlg dialog(this, *config);
  dialog.DoModal();
}

void CMainFrame::ShowAbout() {
  CAboutDlg dialog(this);
  dialog.DoModal();
}
