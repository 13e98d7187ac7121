/*
 * Implements the table workspace view. Restoring a node chooses between a single named table and a
 * composite of all catalog tables of one type. It builds the matching representation with the row
 * adapter as its lookup provider. It then applies saved columns over the catalog's default, and
 * installs the row highlighter and context actions of the kind. Create makes the wx grid and wires
 * it into the list as sink and dialogs, then restores. Saving writes the list's current settings
 * back. The destructor gives up quotes for a quotes composite and detaches the grid before
 * destroying it.
 */
#include "app/tables/TableView.h"

#include <string_view>

#include "app/tables/ColourRules.h"
#include "app/tables/DataListGrid.h"
#include "app/tables/TableActions.h"
#include "app/tables/TableNode.h"
#include "comm/Protocol.h"
#include "controller/WorkspaceNames.h"
#include "platform/CodePage1251.h"
#include "platform/wx/WxWindows.h"
#include "tabledb/CompositeTableRepresentation.h"
#include "tabledb/TableRepresentation.h"

namespace {

using namespace KvComm2::TableType;
constexpr const wchar_t* kMarginCaption = L"Маржа";

struct KindCaption {
  int32_t kind;
  const wchar_t* caption;
};
constexpr KindCaption kCaptions[] = {
    {kQuotes, L"Котировки"},     {kPortfolio, L"Портфель"},     {kOrders, L"Заявки"},
    {kTrades, L"Сделки"},        {kStopLosses, L"Стоплоссы"},   {kTakeProfits, L"Тейкпрофиты"},
};

constexpr const wchar_t* kPlaceCaption = L"Выставить";
constexpr const wchar_t* kWithdrawCaption = L"Снять";
constexpr const wchar_t* kEditCaption = L"Редактировать";
constexpr const wchar_t* kOrderBookCaption = L"КВП";
constexpr const wchar_t* kChartCaption = L"График";

}  // namespace

bool CTableView::CRowAdapter::GetLookupText(int32_t dictionary, CValue& value) {
  // The lookup always reports success; an absent code comes back as the empty value the host sets.
  m_host.GetLookupText(dictionary, value);
  return true;
}

bool CTableView::CRowAdapter::GetLookupKey(int32_t dictionary, CValue& value) {
  m_host.GetLookupKey(dictionary, value);
  return true;
}

CTableView::CTableView(ITableViewHost& host) : m_host(host), m_adapter(host) {}

CTableView::CTableView(CAppController& controller)
    : m_ownHost(MakeAppTableViewHost(controller)), m_host(*m_ownHost), m_adapter(m_host) {}

CTableView::~CTableView() {
  // The list still holds its settings here, because members are destroyed only after the
  // destructor's body.
  if (GetCompositeKind() == kQuotesKind) {
    try {
      m_host.UnsubscribeQuotes();
    } catch (...) {
      // A view goes away whatever the session's state.
    }
  }
  // The sink is cleared before the grid goes, so the list no longer calls into the window. m_grid
  // is a weak reference and is null if wx already destroyed the grid.
  m_list.SetSink(nullptr);
  if (m_grid) m_grid->Destroy();
}

std::unique_ptr<CConfigNode> CTableView::SaveState() { return WriteTableNode(m_list.GetSettings()); }

void CTableView::BuildComposite(int32_t kind, CListViewSettings& settings) {
  settings.compositeKind = kind;
  // The definition is reset first, so an empty type or a missing source leaves an empty composite
  // rather than a previous one.
  settings.composite = KvDb2::CCompositeDefinition{};
  std::vector<std::string> names;
  m_host.GetTablesOfType(kind, names);
  KvDb2::CDataSource* source = m_host.GetDataSource();
  if (names.empty() || source == nullptr) return;
  std::vector<uint32_t> visible;
  KvDb2::CCompositeTableRepresentation::BuildColumns(*source, names, settings.composite, visible);
  // Tables keyed by name read their keyed copies, which keep every price's
  // last change for the colours.
  if (IsNameKeyed(kind))
    for (KvDb2::CCompositeTableMap& table : settings.composite.tables) table.name += "*";
}

void CTableView::AddActions(int32_t kind) {
  using Change = COrderChangeAction::EKind;
  using Instrument = CInstrumentViewAction::EKind;
  // Order-like kinds get place, withdraw and edit, and quotes get order book and chart. Other
  // kinds, and plain tables with kind 0, get no actions.
  if (kind == kOrders || kind == kStopLosses || kind == kTakeProfits) {
    m_list.AddAction(kPlaceCaption, std::make_unique<CPlaceOrderAction>(m_host));
    m_list.AddAction(kWithdrawCaption, std::make_unique<COrderChangeAction>(m_host, Change::kWithdraw));
    m_list.AddAction(kEditCaption, std::make_unique<COrderChangeAction>(m_host, Change::kEdit));
  } else if (kind == kQuotes) {
    m_list.AddAction(kOrderBookCaption, std::make_unique<CInstrumentViewAction>(m_host, Instrument::kOrderBook));
    m_list.AddAction(kChartCaption, std::make_unique<CInstrumentViewAction>(m_host, Instrument::kChart));
  }
}

bool CTableView::RestoreState(CConfigNode* node) {
  if (node == nullptr) return true;
  CListViewSettings settings;
  // Only the background carries over from the current settings; everything else starts from
  // defaults.
  settings.background = m_list.GetSettings().background;
  std::unique_ptr<KvDb2::CBaseTableRepresentation> representation;
  KvDb2::CDataSource* source = m_host.GetDataSource();
  int32_t kind = 0;
  // The type is reset so that a node naming neither a table nor a composite leaves no stale type
  // for the caption or the highlighter.
  m_tableType = -1;
  if (node->HasAttribute(WorkspaceAttribute::kTable)) {
    settings.tableName = node->GetAttribute(WorkspaceAttribute::kTable);
    m_tableCaption.clear();
    // When FindTable fails, the type goes back to -1 whatever it wrote.
    if (!m_host.FindTable(settings.tableName, m_tableType, m_tableCaption)) m_tableType = -1;
    representation = std::make_unique<KvDb2::CTableRepresentation>(source, settings.tableName, nullptr, &m_adapter);
  } else if (node->HasAttribute(WorkspaceAttribute::kComposite)) {
    kind = node->GetAttributeLong(WorkspaceAttribute::kComposite, 0);
    BuildComposite(kind, settings);
    representation =
        std::make_unique<KvDb2::CCompositeTableRepresentation>(source, settings.composite, nullptr, &m_adapter);
  }
  // The catalog's columns are the default, and ReadTableColumns replaces them only when the node
  // holds column children.
  settings.visibleColumns = {CListViewSettings::kCatalogColumns};
  if (const CConfigNode* columns = node->FindChild(kTableColumnsNode)) ReadTableColumns(*columns, settings);
  // Actions are cleared before the new source is set, so a restore over a different kind drops the
  // old kind's menu.
  m_list.ClearActions();
  m_list.SetSource(settings, std::move(representation), MakeRowHighlighter(kind, m_tableType));
  AddActions(kind);
  return true;
}

void CTableView::Create(CConfigNode* node, HWND parent, const RECT& rect) {
  wxWindow* parentWindow = Platform::FromHwnd(parent);
  // Without a parent window there is no grid, but the settings are still restored into the list.
  if (parentWindow != nullptr) {
    auto* grid = new CDataListGrid(parentWindow, m_list);
    grid->SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    m_grid = grid;
    m_list.SetSink(grid);
    m_list.SetDialogs(grid);
  }
  RestoreState(node);
}

HWND CTableView::GetHwnd() { return Platform::ToHwnd(m_grid.get()); }

void CTableView::GetCaption(std::wstring& caption) {
  caption.clear();
  const CListViewSettings& settings = m_list.GetSettings();
  if (settings.compositeKind == 0) {
    // A plain table of the margin type always shows the fixed caption, ahead of its catalog name.
    if (m_tableType == kMargin) {
      caption = kMarginCaption;
      return;
    }
    // Names are held in code page 1251 and converted for display; the catalog's display name wins
    // over the table name when present.
    caption = Platform::Cp1251ToWide(m_tableCaption.empty() ? settings.tableName : m_tableCaption);
    return;
  }
  // An unknown composite kind leaves the caption empty.
  for (const KindCaption& entry : kCaptions)
    if (entry.kind == settings.compositeKind) caption = entry.caption;
}

std::unique_ptr<IWorkspaceView> MakeTableView(CAppController& controller) {
  return std::make_unique<CTableView>(controller);
}
