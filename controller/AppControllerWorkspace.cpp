// The workspace file "zid_wrksp.xml" and the views made by node name: the
// open views come back at the next start, and menu commands open at most one
// view each.

#include <string_view>
#include <vector>

#include "comm/Protocol.h"
#include "controller/AppController.h"
#include "controller/Instrument.h"
#include "controller/UnreadableFile.h"
#include "controller/WorkspaceNames.h"
#include "platform/CodePage1251.h"

namespace {

constexpr char kRootName[] = "config";
constexpr char kProgAttribute[] = "prog";
constexpr char kVersionAttribute[] = "version";

struct ViewName {
  const char* name;
  EViewKind kind;
};
constexpr ViewName kViewNames[] = {
    {WorkspaceNode::kTable, EViewKind::kTable},
    {WorkspaceNode::kOrderEntry, EViewKind::kOrderEntry},
    {WorkspaceNode::kOrderBook, EViewKind::kOrderBook},
    {WorkspaceNode::kChart, EViewKind::kChart},
};

// The composite table view each table command opens.
struct TableCommand {
  int command;
  int32_t composite;
};
constexpr TableCommand kTableCommands[] = {
    {CAppController::kQuotesCommand, KvComm2::TableType::kQuotes},
    {CAppController::kPortfolioCommand, KvComm2::TableType::kPortfolio},
    {CAppController::kOrdersCommand, KvComm2::TableType::kOrders},
    {CAppController::kTradesCommand, KvComm2::TableType::kTrades},
    {CAppController::kStopLossesCommand, KvComm2::TableType::kStopLosses},
    {CAppController::kTakeProfitsCommand, KvComm2::TableType::kTakeProfits},
};

}  // namespace

std::unique_ptr<IWorkspaceView> CAppController::CreateView(CConfigNode* node) {
  if (node == nullptr || m_viewMaker == nullptr) return nullptr;
  for (const ViewName& view : kViewNames) {
    if (node->GetName() != view.name) continue;
    return m_viewMaker->MakeView(view.kind, view.kind == EViewKind::kOrderBook ? m_orderBookFeed.get() : nullptr);
  }
  return nullptr;
}

std::wstring CAppController::GetWorkspacePath() { return GetProgramDir() + L"/" + kWorkspaceFileName; }

void CAppController::LoadWorkspace() {
  std::unique_ptr<CConfigNode> root;
  try {
    root = CConfigNode::Load(GetWorkspacePath());
  } catch (...) {
    // The program starts with no views; a file that is there but does not
    // read is kept aside, since the save at exit writes a new one.
    CUnreadableFile::SetAside(m_mainWindow, GetWorkspacePath());
    return;
  }
  try {
    if (!root || root->GetChildCount() != 1 || root->GetName() != kRootName ||
        root->GetAttribute(kProgAttribute) != kWorkspaceProduct)
      return;
    if (m_windowManager) m_windowManager->RestoreState(root->GetChild(0));
  } catch (...) {
    // A view that fails to come back leaves the others as they came.
  }
}

void CAppController::SaveWorkspace() {
  try {
    CConfigNode root(kRootName);
    root.SetAttribute(kProgAttribute, std::string_view(kWorkspaceProduct));
    root.SetAttribute(kVersionAttribute, std::wstring_view(GetProgramVersion()));
    if (m_windowManager) {
      std::unique_ptr<CConfigNode> state = m_windowManager->SaveState();
      if (state) root.AddChild(std::move(state));
    }
    root.Save(GetWorkspacePath());
  } catch (...) {
    // The file is replaced in one step: a failed save leaves the old one.
  }
}

IWorkspaceView* CAppController::OpenView(int command, CConfigNode& node) {
  if (!m_windowManager) return nullptr;
  if (IWorkspaceView* open = m_windowManager->FindByCommand(command)) {
    m_windowManager->Activate(open);
    return open;
  }
  IWorkspaceView* added = m_windowManager->AddView(&node);
  // Only a view that was made is bound: binding "the active view" after a
  // failed add would take over the view of another command.
  if (added != nullptr) m_windowManager->BindCommand(added, command);
  return added;
}

IWorkspaceView* CAppController::OpenTableView(int command) {
  CConfigNode node(WorkspaceNode::kTable);
  if (command == kMarginCommand) {
    // The margin view shows the first catalog table of its type.
    std::vector<std::string> tables;
    GetTablesOfType(KvComm2::TableType::kMargin, tables);
    if (tables.empty()) return nullptr;
    node.SetAttribute(WorkspaceAttribute::kTable, std::string_view(tables.front()));
    return OpenView(command, node);
  }
  for (const TableCommand& table : kTableCommands) {
    if (table.command != command) continue;
    node.SetAttributeLong(WorkspaceAttribute::kComposite, table.composite);
    // The quotes view shows the configured instruments: they are asked for
    // once, when it opens.
    if (command == kQuotesCommand && m_windowManager && m_windowManager->FindByCommand(command) == nullptr)
      SubscribeQuotes();
    return OpenView(command, node);
  }
  return nullptr;
}

void CAppController::RestoreTableViews() {
  if (!m_windowManager) return;
  for (const TableCommand& table : kTableCommands) {
    IWorkspaceView* view = m_windowManager->FindByCommand(table.command);
    if (view == nullptr) continue;
    std::unique_ptr<CConfigNode> node = view->SaveState();
    if (node) view->RestoreState(node.get());
  }
}

std::unique_ptr<CConfigNode> CAppController::MakeInstrumentNode(int command, const std::wstring& market,
                                                                const CInstrument& instrument) {
  if (command != kOrderBookCommand && command != kChartCommand) return nullptr;
  auto node =
      std::make_unique<CConfigNode>(command == kOrderBookCommand ? WorkspaceNode::kOrderBook : WorkspaceNode::kChart);
  node->SetAttribute(WorkspaceAttribute::kMarket, std::string_view(Platform::WideToCp1251(market)));
  // Order-book and trade rows carry the instrument's I_NAME.
  node->SetAttribute(WorkspaceAttribute::kShortName, std::string_view(Platform::WideToCp1251(instrument.m_name)));
  return node;
}

IWorkspaceView* CAppController::OpenInstrumentView(int command, const std::wstring& market,
                                                   const CInstrument& instrument) {
  std::unique_ptr<CConfigNode> node = MakeInstrumentNode(command, market, instrument);
  return node ? OpenView(command, *node) : nullptr;
}

IWorkspaceView* CAppController::OpenOrderEntry() {
  CConfigNode node(WorkspaceNode::kOrderEntry);
  return OpenView(kOrderEntryCommand, node);
}
