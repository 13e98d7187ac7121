// The table view without its window: what each kind shows and does, its
// node, and its context actions through the host.

#include "app/tables/TableView.h"

#include <gtest/gtest.h>

#include "app/tables/ColourRules.h"
#include "tests/app/tables/TableViewFakes.h"

namespace {

// Parses an XML string into a config node; every caller dereferences the result at once, so the
// text must parse.
std::unique_ptr<CConfigNode> Node(const std::string& xml) { return CConfigNode::LoadFromBuffer(xml.data(), xml.size()); }

// Builds a bare "table" node whose only attribute is the composite kind, and that kind alone must
// pick the view's caption, highlighter rule and actions.
std::unique_ptr<CConfigNode> Composite(int32_t kind) {
  auto node = std::make_unique<CConfigNode>("table");
  node->SetAttributeLong("composite", kind);
  return node;
}

class TableViewTest : public ::testing::Test {
 protected:
  // Each view is built on the shared fake host, with no parent and the same 240 by 260 rectangle.
  std::unique_ptr<CTableView> Open(CConfigNode& node) {
    auto view = std::make_unique<CTableView>(m_tables.host);
    view->Create(&node, nullptr, RECT{0, 0, 240, 260});
    return view;
  }
  std::wstring Caption(CTableView& view) {
    std::wstring caption;
    view.GetCaption(caption);
    return caption;
  }

  // Shared fakes: the table source with its orders and trades tables, and the host that counts
  // opened forms and unsubscribes and records form calls and window manager views.
  KvTest::CViewTables m_tables;
};

}  // namespace

// Table-driven: each composite kind must give its caption, exactly its highlighter class, its
// action captions in order, and a list that is ready at once; kind 7 expects an empty caption, no
// rule and no actions, yet is still ready.
TEST_F(TableViewTest, EachKindHasItsCaptionRuleAndActions) {
  struct Case {
    int32_t kind;
    const wchar_t* caption;
    const std::type_info* rule;
    std::vector<std::wstring> actions;
  };
  const std::vector<std::wstring> orderActions = {L"Выставить", L"Снять", L"Редактировать"};
  const Case cases[] = {
      {1, L"Котировки", &typeid(CPriceChangeHighlighter), {L"КВП", L"График"}},
      {10, L"Портфель", &typeid(CPositionHighlighter), {}},
      {11, L"Заявки", &typeid(COrderStateCellHighlighter), orderActions},
      {12, L"Сделки", &typeid(COrderStateCellHighlighter), {}},
      {14, L"Стоплоссы", &typeid(COrderStateRowHighlighter), orderActions},
      {15, L"Тейкпрофиты", &typeid(COrderStateRowHighlighter), orderActions},
      {7, L"", nullptr, {}},
  };
  for (const Case& c : cases) {
    auto node = Composite(c.kind);
    auto view = Open(*node);
    EXPECT_EQ(Caption(*view), c.caption) << c.kind;
    CRowHighlighter* rule = view->GetList().GetRule();
    if (c.rule == nullptr) {
      EXPECT_EQ(rule, nullptr) << c.kind;
    } else {
      ASSERT_NE(rule, nullptr) << c.kind;
      // typeid on the dereferenced rule yields its dynamic type, so a subclass of the expected
      // highlighter would fail here.
      EXPECT_EQ(typeid(*rule), *c.rule) << c.kind;
    }
    EXPECT_EQ(view->GetList().GetActionCaptions(), c.actions) << c.kind;
    EXPECT_TRUE(view->GetList().IsReady()) << c.kind;
  }
}

// Tables named by the "table" attribute: MARGIN gets a margin highlighter (dynamic_cast, so a
// subclass passes), while any other name gets its caption prefix plus the name and no rule or
// actions.
TEST_F(TableViewTest, PlainTablesAndTheMarginTable) {
  auto margin = Open(*Node("<table table=\"MARGIN\"/>"));
  EXPECT_EQ(Caption(*margin), L"Маржа");
  EXPECT_NE(dynamic_cast<CMarginHighlighter*>(margin->GetList().GetRule()), nullptr);
  auto orders = Open(*Node("<table table=\"ORDERS_EQBR\"/>"));
  EXPECT_EQ(Caption(*orders), L"Таблица ORDERS_EQBR");
  EXPECT_EQ(orders->GetList().GetRule(), nullptr);
  EXPECT_TRUE(orders->GetList().GetActionCaptions().empty());
  // A table that does not exist yet is waited for.
  auto later = Open(*Node("<table table=\"LATER\"/>"));
  EXPECT_FALSE(later->GetList().IsReady());
  // Creating and opening the table in the source is enough for the waiting view to turn ready;
  // nothing is called on the view itself.
  m_tables.source.CreateTable("LATER", KvTest::OrderColumns(), false, false, true)->Open();
  EXPECT_TRUE(later->GetList().IsReady());
}

// With no columns element, the representation shows columns 1 to 6 and sorts on column 0,
// ascending.
TEST_F(TableViewTest, WithoutColumnsTheCatalogsVisibleColumnsSortedByKey) {
  auto view = Open(*Node("<table table=\"QUOTES_EQBR*\"/>"));
  std::vector<uint32_t> columns;
  view->GetList().GetRepresentation()->GetColumns(columns);
  EXPECT_EQ(columns, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
  bool ascending = false;
  EXPECT_EQ(view->GetList().GetRepresentation()->GetSort(&ascending), 0);
  EXPECT_TRUE(ascending);
}

// The columns element sorts on column 3, filters column 2 to the value 14, and its pos values put
// column 3 before column 2.
TEST_F(TableViewTest, SavedStateComesBack) {
  const std::string xml =
      "<table table=\"ORDERS_EQBR\"><columns count=\"2\" sort=\"3\" order=\"0\" visible=\"2\">"
      "<c2 len=\"60\" show=\"1\" pos=\"1\"><f v=\"14\"/></c2><c3 len=\"50\" show=\"1\" pos=\"0\"/>"
      "</columns></table>";
  m_tables.Order(*m_tables.orders, 1, "SBER", 14, 10.0);
  m_tables.Order(*m_tables.orders, 2, "SBER", 14, 20.0);
  // Key 3 has state 12, so the filter leaves keys 1 and 2, and descending price puts key 2 (20.0)
  // ahead of key 1 (10.0).
  m_tables.Order(*m_tables.orders, 3, "SBER", 12, 30.0);
  auto view = Open(*Node(xml));
  KvDb2::CBaseTableRepresentation& representation = *view->GetList().GetRepresentation();
  ASSERT_EQ(representation.GetRowCount(), 2u);
  // Descending by price, filtered to state 14, columns price and state.
  EXPECT_EQ(representation.GetRowKey(0), 2);
  std::vector<uint32_t> columns;
  representation.GetColumns(columns);
  EXPECT_EQ(columns, (std::vector<uint32_t>{3, 2}));
  std::string saved;
  // The saved state must match the loaded XML byte for byte, so every column setting survives a
  // round trip.
  view->SaveState()->Write(saved, 0);
  std::string original;
  Node(xml)->Write(original, 0);
  EXPECT_EQ(saved, original);
}

// Row 0 of the quotes view must come from QUOTES_EQBR*, and row 0 of the trades view from
// TRADES_EQBR.
TEST_F(TableViewTest, QuotesReadTheKeyedCopiesTradesTheTables) {
  m_tables.Quote("SBER", 1.0, 2.0, 1.5);
  m_tables.Order(*m_tables.trades, 1, "SBER", 14);
  auto quotes = Open(*Composite(1));
  auto trades = Open(*Composite(12));
  ASSERT_EQ(quotes->GetList().GetRowCount(), 1u);
  ASSERT_EQ(trades->GetList().GetRowCount(), 1u);
  EXPECT_EQ(quotes->GetList().GetRepresentation()->GetTableAndRow(0, nullptr, nullptr)->GetName(), "QUOTES_EQBR*");
  EXPECT_EQ(trades->GetList().GetRepresentation()->GetTableAndRow(0, nullptr, nullptr)->GetName(), "TRADES_EQBR");
}

TEST_F(TableViewTest, CompositeFollowsTablesClosedAndReopened) {
  m_tables.Order(*m_tables.orders, 1, "SBER", 12);
  auto view = Open(*Composite(11));
  EXPECT_EQ(view->GetList().GetRowCount(), 1u);
  m_tables.orders->Close();
  EXPECT_EQ(view->GetList().GetRowCount(), 0u);
  m_tables.orders->Open();
  m_tables.Order(*m_tables.orders, 2, "SBER", 12);
  m_tables.Order(*m_tables.orders, 3, "SBER", 12);
  // Two rows, not three: key 1, added before the close, is not listed again after the reopen.
  EXPECT_EQ(view->GetList().GetRowCount(), 2u);
}

TEST_F(TableViewTest, OrderActionsByState) {
  m_tables.Order(*m_tables.orders, 1, "SBER", 12);
  m_tables.Order(*m_tables.orders, 2, "SBER", 14);
  m_tables.Order(*m_tables.orders, 3, "SBER", 26);
  // An ascending sort on column 0 puts keys 1, 2 and 3, with states 12, 14 and 26, at rows 0, 1
  // and 2.
  auto view = Open(*Node("<table composite=\"11\"><columns sort=\"0\" order=\"1\"/></table>"));
  CDataListCtrl& list = view->GetList();
  struct Case {
    int32_t row;
    std::vector<int32_t> ids;
  };
  // Row 0 (12): all three; row 1 (14): place only; row 2 (26): place and withdraw; no row: place.
  const Case cases[] = {{0, {40000, 40001, 40002}}, {1, {40000}}, {2, {40000, 40001}}, {-1, {40000}}};
  for (const Case& c : cases) {
    CListContextMenu menu;
    // A menu is offered in every case, including row -1, where no row is tapped.
    ASSERT_TRUE(list.OnContextMenu(c.row, 1, menu));
    std::vector<int32_t> ids;
    for (const auto& [id, caption] : menu.actions) ids.push_back(id);
    EXPECT_EQ(ids, c.ids) << c.row;
  }
  // One menu on row 0 serves three commands; going by the recorded calls, 40001 withdraws, 40002
  // edits and 40000 fills, each on key 1.
  CListContextMenu menu;
  list.OnContextMenu(0, 1, menu);
  list.OnCommand(40001);
  list.OnCommand(40002);
  list.OnCommand(40000);
  list.OnContextMenu(1, 1, menu);
  list.OnCommand(40001);  // not enabled for a filled order
  list.OnContextMenu(-1, 1, menu);
  list.OnCommand(40000);
  EXPECT_EQ(m_tables.host.form.calls,
            (std::vector<std::string>{"withdraw ORDERS_EQBR 1", "edit ORDERS_EQBR 1", "fill ORDERS_EQBR 1"}));
  // Of the five commands, only the three on row 0 record calls, yet the host counts four opened
  // forms.
  EXPECT_EQ(m_tables.host.formsOpened, 4);
}

TEST_F(TableViewTest, OrderBookAndChartOfAQuote) {
  m_tables.Quote("SBER", 1.0, 2.0, 1.5, "TQBR");
  m_tables.Quote("GAZP", 1.0, 2.0, 1.5, "TQBR");
  // An ascending sort on column 0 fixes which of the two quotes is row 0.
  auto view = Open(*Node("<table composite=\"1\"><columns sort=\"0\" order=\"1\"/></table>"));
  CDataListCtrl& list = view->GetList();
  KvTest::CRecordingWindowManager& manager = m_tables.host.manager;
  CListContextMenu menu;
  // Unlike the orders view, a quotes view offers no action when no row is tapped.
  ASSERT_TRUE(list.OnContextMenu(-1, 0, menu));
  EXPECT_TRUE(menu.actions.empty());
  ASSERT_TRUE(list.OnContextMenu(0, 0, menu));
  // 40000 opens an order book and 40001 a chart for the row-0 quote, each as a new view in the
  // recording manager.
  list.OnCommand(40000);
  list.OnCommand(40001);
  ASSERT_EQ(manager.views.size(), 2u);
  const std::string name0 = list.GetRepresentation()->GetBaseField(0, "I_NAME").ToText();
  EXPECT_EQ(manager.views[0]->node->GetName(), "orderbook");
  EXPECT_EQ(manager.views[0]->node->GetAttribute("market"), "TQBR");
  EXPECT_EQ(manager.views[0]->node->GetAttribute("shortname"), name0);
  EXPECT_FALSE(manager.views[0]->node->HasAttribute("seccode"));
  EXPECT_EQ(manager.views[1]->node->GetName(), "graph");
  EXPECT_EQ(manager.views[1]->node->GetAttribute("seccode"), name0 + " short");
  EXPECT_EQ(manager.FindByCommand(32780), manager.views[0].get());
  EXPECT_EQ(manager.FindByCommand(32781), manager.views[1].get());

  // The open order book is re-targeted and brought forward.
  ASSERT_TRUE(list.OnContextMenu(1, 0, menu));
  // With an order book already open, the same command points it at row 1's quote instead of adding
  // a view, then restores and activates it.
  list.OnCommand(40000);
  EXPECT_EQ(manager.views.size(), 2u);
  EXPECT_EQ(manager.views[0]->restores, 2);
  EXPECT_NE(manager.views[0]->node->GetAttribute("shortname"), name0);
  EXPECT_EQ(manager.active, manager.views[0].get());
}

// Each view is destroyed right after it opens; only the quotes composite (kind 1) unsubscribes,
// once.
TEST_F(TableViewTest, ClosingAQuotesViewGivesUpTheQuotes) {
  Open(*Composite(11)).reset();
  EXPECT_EQ(m_tables.host.unsubscribes, 0);
  Open(*Composite(1)).reset();
  EXPECT_EQ(m_tables.host.unsubscribes, 1);
}

// Orders newest first: "Снять", "Редактировать" and "Выставить" act on the
// order that was tapped though a new order arrived above it while the menu
// was open, and on none once the tapped order is gone.
TEST_F(TableViewTest, OrderActionsActOnTheTappedOrderWhileNewOnesArrive) {
  for (uint32_t key = 1; key <= 3; ++key) m_tables.Order(*m_tables.orders, key, "SBER", 12);
  // A descending sort on column 0 lists the newest keys first, so row 1 holds the second-newest
  // key.
  auto view = Open(*Node("<table composite=\"11\"><columns sort=\"0\" order=\"0\"/></table>"));
  CDataListCtrl& list = view->GetList();
  uint32_t next = 4;
  // Each pass opens the menu on row 1, then a newer order shifts the rows before the command runs:
  // key 2 is targeted while key 4 arrives, then key 3 while key 5 arrives, then key 4 while key 6
  // arrives.
  for (int32_t id : {40001, 40002, 40000}) {
    CListContextMenu menu;
    ASSERT_TRUE(list.OnContextMenu(1, 1, menu));  // the order of key next - 2
    m_tables.Order(*m_tables.orders, next++, "SBER", 12);
    list.OnCommand(id);
  }
  EXPECT_EQ(m_tables.host.form.calls, (std::vector<std::string>{"withdraw ORDERS_EQBR 2", "edit ORDERS_EQBR 3",
                                                                 "fill ORDERS_EQBR 4"}));
  CListContextMenu menu;
  ASSERT_TRUE(list.OnContextMenu(0, 1, menu));
  // Row 0 is key 6 here; deleting the row that carries 6 in column 0 removes the tapped order, so
  // the three commands open no form and add no call.
  m_tables.source.ApplyDelete(*m_tables.orders, KvDb2Test::MakeRow(5, {{0, CValue(6u)}}), false, true);
  const int opened = m_tables.host.formsOpened;
  for (int32_t id : {40000, 40001, 40002}) list.OnCommand(id);
  EXPECT_EQ(m_tables.host.formsOpened, opened);
  EXPECT_EQ(m_tables.host.form.calls.size(), 3u);
}
