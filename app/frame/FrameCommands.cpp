/*
 * Runs the main frame's menu and toolbar commands against the app controller, and asks for every
 * dialog through IFrameDialogs. OnCommand sends connect, settings and about to their own handlers,
 * and the ten view commands to OnViewCommand. Connect toggles the connection: it sets up security,
 * asks for the login, connects and then waits on the progress dialog. ChooseInstrument changes the
 * active view's instrument through that view's saved state. Teardown and Discard share m_tornDown,
 * so whichever runs first decides whether the workspace is saved.
 */
#include "app/frame/FrameCommands.h"

#include <exception>
#include <memory>

#include "app/frame/WindowManager.h"
#include "app/res/Resource.h"
#include "comm/Protocol.h"
#include "controller/WorkspaceNames.h"
#include "foundation/Exception.h"
#include "platform/CodePage1251.h"
#include "platform/MessageBox.h"
#include "platform/Utf8.h"

// True tells the frame the command was handled here; false lets the frame skip the event on to
// others.
bool CFrameCommands::OnCommand(int command) {
  switch (command) {
    case ID_FILE_CONNECT:
      OnConnect();
      return true;
    case ID_FILE_SETTINGS:
      m_dialogs.ShowSettings();
      return true;
    case ID_APP_ABOUT:
      m_dialogs.ShowAbout();
      return true;
    case ID_NEW_ORDER:
    case ID_QUOTES:
    case ID_ORDERBOOK:
    case ID_CHART:
    case ID_PORTFOLIO:
    case ID_TRADES:
    case ID_ORDERS:
    case ID_STOPLOSSES:
    case ID_TAKEPROFITS:
    case ID_MARGIN:
      OnViewCommand(command);
      return true;
    default:
      return false;
  }
}

// Both exception kinds are caught, so a failed connect ends in a box and never leaves the handler;
// std::exception's UTF-8 text is widened first.
void CFrameCommands::OnConnect() {
  try {
    Connect();
  } catch (const Win32::CException& e) {
    MessageBoxW(m_owner, e.GetWhat(), kErrorCaption, MB_ICONHAND);
  } catch (const std::exception& e) {
    MessageBoxW(m_owner, Platform::Utf8ToWide(e.what()).c_str(), kErrorCaption, MB_ICONHAND);
  }
}

void CFrameCommands::Connect() {
  // The same command disconnects when already connected.
  if (m_controller.IsConnected()) {
    // The user asked for it: no "connection lost" box follows.
    m_controller.SetShowConnectionLost(false);
    m_controller.Disconnect();
    return;
  }
  CProgramConfig* config = m_controller.GetConfig();
  if (config == nullptr) throw Win32::CException(L"CMainFrame::OnConnect", L"no program configuration");
  const CSecuritySettings& security = config->GetSecurity();
  // A non-zero security type passes the three key settings, converted to code page 1251, with an
  // empty first argument; type 0 removes any security object.
  if (security.m_type != 0) {
    m_controller.CreateSecurity(std::string(), Platform::WideToCp1251(security.m_keyStore),
                                Platform::WideToCp1251(security.m_ownKey),
                                Platform::WideToCp1251(security.m_serverKey));
  } else {
    m_controller.DeleteSecurity();
  }
  // Cancelling the login keeps the stored user and password; it still connects.
  if (config->GetConnection().m_savePassword == 0) m_dialogs.ShowLogin();
  // A failed connect shows no progress dialog.
  if (!m_controller.Connect()) return;
  // Only IDCANCEL goes on; IDOK means the initial data loaded.
  if (m_dialogs.ShowProgress() != IDCANCEL) return;
  // A connection that is already gone was reported as lost; only the user's
  // cancel needs the disconnect, and only it may silence that report (else
  // the next session's real loss would go unreported).
  if (!m_controller.IsConnected()) return;
  m_controller.SetShowConnectionLost(false);
  m_controller.Disconnect();
}

void CFrameCommands::OnViewCommand(int command) {
  IWindowManager* manager = m_controller.GetWindowManager();
  // Without a window manager no command does anything, not even a new order.
  if (manager == nullptr) return;
  switch (command) {
    case ID_NEW_ORDER:
      m_controller.OpenOrderEntry();
      return;
    case ID_ORDERBOOK:
    case ID_CHART: {
      // An order book or chart already open for this command is brought forward; only when none is
      // open does the instrument picker appear.
      if (IWorkspaceView* open = manager->FindByCommand(command)) {
        manager->Activate(open);
        return;
      }
      std::wstring market;
      CInstrument instrument;
      if (!m_dialogs.PickInstrument(market, instrument)) return;
      m_controller.OpenInstrumentView(command, market, instrument);
      return;
    }
    case ID_MARGIN: {
      std::vector<std::string> tables;
      m_controller.GetTablesOfType(KvComm2::TableType::kMargin, tables);
      // The warning appears only when there is no margin table and no margin view open; an open
      // margin view still goes to OpenTableView.
      if (tables.empty() && manager->FindByCommand(command) == nullptr) {
        MessageBoxW(m_owner, kNoMarginTable, kAttentionCaption, MB_ICONEXCLAMATION);
        return;
      }
      m_controller.OpenTableView(command);
      return;
    }
    default:
      m_controller.OpenTableView(command);
      return;
  }
}

void CFrameCommands::ChooseInstrument() {
  // The active view and its id come from the concrete CWindowManager; any other manager type
  // leaves this with nothing done.
  auto* manager = dynamic_cast<CWindowManager*>(m_controller.GetWindowManager());
  if (manager == nullptr) return;
  IWorkspaceView* view = manager->GetActiveView();
  const int id = manager->GetActiveId();
  if (view == nullptr) return;
  if (id == ID_QUOTES) {
    // A cancelled dialog changed no list: asking for the quotes again would
    // clear the view and drop what the user selected in it.
    if (!m_dialogs.EditInstrumentList()) return;
    // The old quotes are dropped before the edited list is subscribed.
    m_controller.UnsubscribeQuotes(true);
    m_controller.SubscribeQuotes();
    return;
  }
  if (id != ID_ORDERBOOK && id != ID_CHART) return;
  // The state is saved before the picker opens; a view that saves nothing never shows it.
  std::unique_ptr<CConfigNode> node = view->SaveState();
  if (!node) return;
  std::wstring market;
  CInstrument instrument;
  if (!m_dialogs.PickInstrument(market, instrument)) return;
  std::unique_ptr<CConfigNode> chosen = CAppController::MakeInstrumentNode(id, market, instrument);
  const std::string newMarket = chosen->GetAttribute(WorkspaceAttribute::kMarket);
  const std::string newName = chosen->GetAttribute(WorkspaceAttribute::kShortName);
  // The state is restored only when the market or the short name differs, so picking the same
  // instrument leaves the view as it is.
  if (newMarket != node->GetAttribute(WorkspaceAttribute::kMarket) ||
      newName != node->GetAttribute(WorkspaceAttribute::kShortName)) {
    node->SetAttribute(WorkspaceAttribute::kMarket, std::string_view(newMarket));
    node->SetAttribute(WorkspaceAttribute::kShortName, std::string_view(newName));
    view->RestoreState(node.get());
  }
  // The caption shows the view's instrument.
  manager->Activate(view);
}

bool CFrameCommands::ConfirmClose() {
  return MessageBoxW(m_owner, kCloseQuestion, kAttentionCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool CFrameCommands::ConfirmMinimise() {
  return MessageBoxW(m_owner, kMinimiseQuestion, kAttentionCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The workspace is saved while the window manager and its views still exist.
void CFrameCommands::Teardown() {
  if (m_tornDown) return;
  m_tornDown = true;
  m_controller.SaveWorkspace();
  m_controller.DestroyWindowManager();
}

void CFrameCommands::Discard() {
  // Setting the flag makes a later Teardown, such as the frame's own on closing, skip the save.
  m_tornDown = true;
  m_controller.DestroyWindowManager();
}
