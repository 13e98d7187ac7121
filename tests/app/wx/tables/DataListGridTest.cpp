// The data-bound list's grid over the orders table: the highlighted row
// stays on the order the user selected while orders arrive, move and go, the
// keys walk on from where that order stands, and hiding the sorted column
// leaves a view sorted by what it shows.

#include "app/tables/DataListGrid.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "tabledb/TableRepresentation.h"
#include "tests/app/tables/TableViewFakes.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

class DataListGridTest : public testing::Test {
 protected:
  // Orders 1 to 8, a higher key cheaper; newest first.
  void SetUp() override {
    for (uint32_t key = 1; key <= 8; ++key) m_tables.Order(*m_tables.orders, key, "SBER", 12, 100.0 - key);
    m_frame = new wxFrame(nullptr, wxID_ANY, "KvClient");
    m_frame->SetClientSize(480, 300);
    m_grid = new CDataListGrid(m_frame, m_list);
    m_grid->SetSize(0, 0, 480, 300);
    m_list.SetSink(m_grid);
    m_list.SetDialogs(&m_dialogs);
    CListViewSettings settings;
    settings.ascending = 0;
    auto view = std::make_unique<KvDb2::CTableRepresentation>(&m_tables.source, "ORDERS_EQBR", nullptr, nullptr);
    ASSERT_TRUE(m_list.SetSource(settings, std::move(view), nullptr));
    m_frame->Show();
    KvTest::PumpFor(50);
  }
  void TearDown() override {
    m_list.SetSink(nullptr);
    KvTest::DestroyAllTopLevels();
  }

  int64_t KeyAt(int row) { return m_list.GetRepresentation()->GetRowKey(static_cast<uint32_t>(row)); }
  // The key of the one highlighted row; -1 for none.
  int64_t SelectedKey() {
    const wxArrayInt rows = m_grid->GetSelectedRows();
    EXPECT_LE(rows.size(), 1u);
    return rows.empty() ? -1 : KeyAt(rows[0]);
  }
  void Price(uint32_t key, double price) {
    m_tables.source.ApplyUpdate(*m_tables.orders, KvDb2Test::MakeRow(5, {{0, CValue(key)}, {3, CValue(price)}}),
                                false, true);
  }
  void Delete(uint32_t key) {
    m_tables.source.ApplyDelete(*m_tables.orders, KvDb2Test::MakeRow(5, {{0, CValue(key)}}), false, true);
  }
  void Click(int row) { KvTest::ClickCell(*m_grid, row, 1); }
  void Key(int code) { KvTest::PressKey(*m_grid, code); }

  KvTest::CViewTables m_tables;
  KvTest::CScriptedListDialogs m_dialogs;
  CDataListCtrl m_list;
  wxFrame* m_frame = nullptr;
  CDataListGrid* m_grid = nullptr;
};

}  // namespace

TEST_F(DataListGridTest, TheHighlightStaysOnTheSelectedOrderAndTheKeysWalkOnFromIt) {
  ASSERT_EQ(m_grid->GetNumberRows(), 8);
  Click(2);
  ASSERT_EQ(SelectedKey(), 6) << "the click selected no row";
  EXPECT_EQ(m_list.GetSelectedRow(), 2);

  m_tables.Order(*m_tables.orders, 9, "SBER", 12);  // above it
  EXPECT_EQ(SelectedKey(), 6);
  m_list.OnColumnClick(3);  // cheapest first: 8 (92) ... 1 (99), 9 (100)
  EXPECT_EQ(SelectedKey(), 6);
  Price(6, 150.0);  // now the dearest, last
  EXPECT_EQ(m_grid->GetCurrentRow(), 8);
  EXPECT_EQ(SelectedKey(), 6);
  Delete(9);  // above it
  EXPECT_EQ(m_grid->GetCurrentRow(), 7);
  m_grid->Refresh();
  KvTest::PumpFor(50);
  KvTest::SaveScreenshot(m_frame, "orders_selection_followed");

  // The keys walk from where the order stands now.
  Key(WXK_UP);
  EXPECT_EQ(m_grid->GetCurrentRow(), 6);
  EXPECT_EQ(SelectedKey(), 1);
  // A walked-to row is the selection the list keeps.
  Price(1, 10.0);  // the cheapest, first
  EXPECT_EQ(SelectedKey(), 1);
  EXPECT_EQ(m_grid->GetCurrentRow(), 0);

  // Its deletion leaves no row selected, also after new orders come.
  Delete(1);
  EXPECT_EQ(SelectedKey(), -1);
  m_tables.Order(*m_tables.orders, 10, "SBER", 12, 1.0);
  EXPECT_EQ(SelectedKey(), -1);
  EXPECT_EQ(m_list.GetSelectedRow(), -1);
}

// The tap-and-hold selects its row; the menu's action runs on that row though
// a new order arrives above it before the choice.
TEST_F(DataListGridTest, TheMenuActsOnTheOrderItWasOpenedOn) {
  std::vector<std::string> log;
  class CLogAction : public CTableAction {
   public:
    explicit CLogAction(std::vector<std::string>& log) : m_log(log) {}
    void Execute(KvDb2::CBaseTableRepresentation& representation, int32_t row) override {
      m_log.push_back(std::to_string(representation.GetRowKey(static_cast<uint32_t>(row))));
    }
    bool IsEnabled(KvDb2::CBaseTableRepresentation&, int32_t row) override { return row >= 0; }

   private:
    std::vector<std::string>& m_log;
  };
  m_list.AddAction(L"Снять", std::make_unique<CLogAction>(log));
  int chosen = -1;
  m_grid->SetPopup([&](wxMenu& menu, const wxPoint&) {
    chosen = menu.GetMenuItems().back()->GetId();
    // The drain runs while the menu is up.
    m_tables.Order(*m_tables.orders, 9, "SBER", 12);
  });
  wxGridEvent right(m_grid->GetId(), wxEVT_GRID_CELL_RIGHT_CLICK, m_grid, 3, 1);
  m_grid->ProcessWindowEvent(right);
  ASSERT_NE(chosen, -1);
  EXPECT_EQ(SelectedKey(), 5);
  EXPECT_EQ(m_grid->GetCurrentRow(), 4);
  wxCommandEvent command(wxEVT_MENU, chosen);
  m_grid->ProcessWindowEvent(command);
  EXPECT_EQ(log, std::vector<std::string>{"5"});
}

// wx keeps a selected row's block as wide as the columns were; once columns
// go, refreshing that block asks for a column that is gone. Fewer columns,
// hidden by the user (the sorted one among them: the key orders the view
// again in the same direction and its header shows the mark) or given to
// the list straight, keep the highlighted row, and the next selection asks
// wx for no column beyond the last (the test's main fails on a wx assertion).
TEST_F(DataListGridTest, FewerColumnsKeepTheHighlightAndAskForNoColumnThatIsGone) {
  m_list.OnColumnClick(4);
  m_list.OnColumnClick(3);
  m_list.OnColumnClick(3);  // price, descending
  ASSERT_EQ(m_grid->GetListColumns()[3].image, 2);
  KvTest::ClickCell(*m_grid, 0, m_grid->GetNumberCols() - 1);
  ASSERT_EQ(SelectedKey(), 1) << "the click selected no row";
  CListContextMenu menu;
  ASSERT_TRUE(m_list.OnContextMenu(-1, 3, menu));
  m_dialogs.columnsAnswer = {0, 1, 2};
  m_list.OnCommand(CDataListCtrl::kColumnsCommand);
  m_grid->Refresh();
  KvTest::PumpFor(50);
  ASSERT_EQ(m_grid->GetNumberCols(), 3);
  EXPECT_EQ(m_list.GetSettings().sortColumn, 0);
  EXPECT_EQ(m_list.GetSettings().ascending, 0);
  bool ascending = true;
  EXPECT_EQ(m_list.GetRepresentation()->GetSort(&ascending), 0);
  EXPECT_FALSE(ascending);
  EXPECT_EQ(m_grid->GetListColumns()[0].image, 2);
  for (int row = 0; row < m_grid->GetNumberRows(); ++row) EXPECT_EQ(KeyAt(row), 8 - row) << row;
  EXPECT_EQ(SelectedKey(), 1);
  KvTest::SaveScreenshot(m_frame, "orders_sorted_column_hidden");

  // Fewer columns given to the list straight, the cursor on the last.
  Click(2);
  const int64_t selected = SelectedKey();
  ASSERT_NE(selected, -1);
  m_grid->SetGridCursor(2, m_grid->GetNumberCols() - 1);
  std::vector<CListColumn> columns = m_grid->GetListColumns();
  ASSERT_GT(columns.size(), 2u);
  columns.resize(2);
  m_grid->SetColumns(columns);
  ASSERT_EQ(m_grid->GetNumberCols(), 2);
  EXPECT_EQ(SelectedKey(), selected);
  Click(5);
  EXPECT_EQ(SelectedKey(), KeyAt(5));
  m_grid->ClearSelection();
  KvTest::PumpFor(50);
}
