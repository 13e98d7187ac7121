// The data-bound list's grid over the orders table: the highlighted row
// stays on the order the user selected while orders arrive, move and go, the
// keys walk on from where that order stands, Left and Right scroll the
// columns and keep it, no price is shown cut, the first column shown stays
// whole when columns change, one row stays chosen whatever modifier is held,
// and hiding the sorted column leaves a view sorted by what it shows.

#include "app/tables/DataListGrid.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "app/tables/ColumnHeaderRenderer.h"
#include "app/tables/ListCellRenderer.h"
#include "platform/TextFit.h"

#include "tabledb/TableRepresentation.h"
#include "tests/app/tables/TableViewFakes.h"
#include "tests/support/wx/RecordingDC.h"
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
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*m_frame)) << "the frame is never laid out";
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

  // The list at a handheld's width, every order at 160.5: cut on its left
  // that price reads as "0.5", on its right as "160.".
  void Narrow(int width) {
    for (uint32_t key = 1; key <= 8; ++key) Price(key, 160.5);
    m_frame->SetClientSize(width, 300);
    m_grid->SetSize(0, 0, width, 300);
    m_grid->Scroll(0, 0);
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*m_frame)) << width << ": the list is never laid out";
    m_grid->GetGridWindow()->SetFocus();
    ASSERT_TRUE(KvTest::PumpUntil([&] { return m_grid->HasFocus(); }));
  }
  // A real key, with the modifiers held, handled once its release arrives.
  void Press(int code, int modifiers = wxMOD_NONE) {
    int released = 0;
    const auto count = [&](wxKeyEvent& event) {
      if (event.GetKeyCode() == code) ++released;
      event.Skip();
    };
    m_grid->GetGridWindow()->Bind(wxEVT_KEY_UP, count);
    wxUIActionSimulator().Char(code, modifiers);
    EXPECT_TRUE(KvTest::PumpUntil([&] { return released > 0; })) << "key " << code << " never arrived";
    m_grid->GetGridWindow()->Unbind(wxEVT_KEY_UP, count);
  }
  static std::string Utf8(const wxString& text) { return text.utf8_string(); }
  // The horizontal scroll position in pixels.
  int ViewX() const { return KvTest::ScrollX(*m_grid); }
  // A text shown in `room` pixels: whole, or cut with the ellipsis to say so,
  // and no wider than the room.
  static bool ShownWholeOrMarked(const wxDC& dc, const wxString& text, const wxString& shown, int room) {
    const wxString ellipsis(Platform::kEllipsis);
    // A sliver too narrow for the ellipsis shows what of it fits.
    const bool marked = shown.EndsWith(ellipsis) || ellipsis.StartsWith(shown);
    return (shown == text || marked) && dc.GetTextExtent(shown).GetWidth() <= room;
  }
  // What a renderer drew for a cell or header that holds `whole` and shows
  // [from, to) of the list's pixels with `margin` on either side: empty when
  // it drew one line there, whole or cut with the ellipsis; else what it drew.
  std::string WrongDrawing(const KvTest::CRecordingDC& dc, const wxString& whole, int from, int to, int margin) {
    const std::vector<KvTest::CDrawnText>& drawn = dc.Texts();
    if (drawn.size() > 1) return "drawn in " + std::to_string(drawn.size()) + " texts";
    // Nothing drawn is an empty text: a sliver too narrow for a letter.
    const KvTest::CDrawnText text = drawn.empty() ? KvTest::CDrawnText{} : drawn[0];
    const int room = std::max(0, to - from - 2 * margin);
    const bool inView = text.text.empty() || (text.at.x >= from && text.at.x + text.extent.x <= to);
    // The dc still has the font the renderer drew in.
    if (inView && ShownWholeOrMarked(dc, whole, text.text, room)) return "";
    return "\"" + Utf8(text.text) + "\" at " + std::to_string(text.at.x - ViewX()) + " px, " +
           std::to_string(text.extent.x) + " px wide, in " + std::to_string(room) + " px";
  }
  // The cells in view whose text, as their renderer draws it, is not one
  // line inside the part of the cell in view, or lacks its end with no
  // ellipsis to say so.
  std::vector<std::string> CutCells() {
    std::vector<std::string> cut;
    const int left = ViewX();
    const int right = left + m_grid->GetGridWindow()->GetClientSize().GetWidth();
    KvTest::CRecordingDC dc(*m_grid->GetGridWindow());
    for (int row = 0; row < m_grid->GetNumberRows(); ++row)
      for (int col = 0; col < m_grid->GetNumberCols(); ++col) {
        const wxRect cell = m_grid->CellToRect(row, col);
        const int from = std::max(cell.x, left);
        const int to = std::min(cell.GetRight() + 1, right);
        if (to <= from) continue;
        DrawCell(dc, row, col);
        const std::string wrong =
            WrongDrawing(dc, m_grid->GetCellValue(row, col), from, to, CListCellRenderer::kCellMargin);
        if (!wrong.empty()) cut.push_back(std::to_string(row) + "," + std::to_string(col) + " " + wrong);
      }
    return cut;
  }
  // What the cell's renderer draws, as the grid paints the cell.
  std::vector<KvTest::CDrawnText> DrawCell(KvTest::CRecordingDC& dc, int row, int col) {
    dc.ClearTexts();
    m_grid->DrawCell(dc, wxGridCellCoords(row, col));
    return dc.Texts();
  }
  // The same of the captions in view, as their header renderer draws them: a
  // header cut by the list's edge shows what fits of its caption with the
  // ellipsis.
  std::vector<std::string> CutCaptions() {
    std::vector<std::string> cut;
    const int left = ViewX();
    const int right = left + m_grid->GetGridWindow()->GetClientSize().GetWidth();
    KvTest::CRecordingDC dc(*m_grid->GetGridColLabelWindow());
    for (int col = 0; col < m_grid->GetNumberCols(); ++col) {
      const int x = m_grid->CellToRect(0, col).x;
      const int from = std::max(x, left);
      const int to = std::min(x + m_grid->GetColSize(col), right);
      if (to <= from) continue;
      dc.ClearTexts();
      m_grid->DrawColLabel(dc, col);
      const std::string wrong =
          WrongDrawing(dc, m_grid->GetColLabelValue(col), from, to, CAlignedHeaderRenderer::kLabelMargin);
      if (!wrong.empty()) cut.push_back(std::to_string(col) + " " + wrong);
    }
    return cut;
  }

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
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*m_frame)) << "the list is never laid out with three columns";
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
}

// Right and Left scroll the columns sideways by whole columns, the column
// shown first starting at the list's left edge, and keep the chosen order
// highlighted: the next Down walks on from it. Right reaches the last column.
TEST_F(DataListGridTest, RightAndLeftScrollTheColumnsAndKeepTheChosenOrder) {
  for (int width : {240, 360}) {
    Narrow(width);
    Click(2);
    const int64_t chosen = SelectedKey();
    ASSERT_NE(chosen, -1) << width;
    ASSERT_EQ(ViewX(), 0) << width;
    Press(WXK_RIGHT);
    EXPECT_GT(ViewX(), 0) << width << ": Right scrolled nothing";
    EXPECT_EQ(SelectedKey(), chosen) << width;
    EXPECT_EQ(m_list.GetSelectedRow(), 2) << width;
    Press(WXK_DOWN);
    EXPECT_EQ(m_grid->GetCurrentRow(), 3) << width;
    EXPECT_EQ(SelectedKey(), KeyAt(3)) << width;
    EXPECT_GT(ViewX(), 0) << width << ": Down scrolled back";

    const int last = m_grid->GetNumberCols() - 1;
    const int end =
        m_grid->CellToRect(0, last).x + m_grid->GetColSize(last) - m_grid->GetGridWindow()->GetClientSize().GetWidth();
    for (int press = 0; press < m_grid->GetNumberCols() && ViewX() < end; ++press) {
      Press(WXK_RIGHT);
      bool atColumn = ViewX() == end;
      for (int col = 0; col <= last; ++col) atColumn = atColumn || m_grid->CellToRect(0, col).x == ViewX();
      EXPECT_TRUE(atColumn) << width << ": the first column shown starts " << ViewX() << " px into the list";
    }
    EXPECT_EQ(ViewX(), end) << width << ": Right stopped short of the last column";
    EXPECT_TRUE(m_grid->IsVisible(3, last, true)) << width;
    KvTest::SaveScreenshot(m_frame, "orders_scrolled_right_" + std::to_string(width));
    for (int press = 0; press < m_grid->GetNumberCols() && ViewX() > 0; ++press) Press(WXK_LEFT);
    EXPECT_EQ(ViewX(), 0) << width;
    EXPECT_EQ(SelectedKey(), KeyAt(3)) << width;
    Press(WXK_UP);
    EXPECT_EQ(SelectedKey(), chosen) << width;

    // The wheel turned sideways walks the columns as Right and Left do.
    const auto wheel = [&](int rotation) {
      wxMouseEvent event(wxEVT_MOUSEWHEEL);
      event.m_wheelAxis = wxMOUSE_WHEEL_HORIZONTAL;
      event.m_wheelRotation = rotation;
      event.m_wheelDelta = 120;
      event.m_linesPerAction = 3;
      event.SetPosition(wxPoint(width / 2, 20));
      event.SetEventObject(m_grid->GetGridWindow());
      m_grid->GetGridWindow()->ProcessWindowEvent(event);
    };
    wheel(120);
    EXPECT_EQ(ViewX(), m_grid->CellToRect(0, 1).x) << width;
    wheel(-120);
    EXPECT_EQ(ViewX(), 0) << width;
    EXPECT_EQ(SelectedKey(), chosen) << width;
  }
}

// No price or caption is shown cut: after each Right, and wherever the scroll
// bar or the wheel leaves the view, a cell or header cut by the list's edge
// shows what fits of its text with the ellipsis, as a too-narrow cell does.
TEST_F(DataListGridTest, NoPriceOrCaptionIsShownCutWhenScrolledSideways) {
  for (int width : {240, 360}) {
    Narrow(width);
    Click(0);
    for (int press = 0; press < m_grid->GetNumberCols(); ++press) {
      Press(WXK_RIGHT);
      EXPECT_EQ(CutCells(), std::vector<std::string>()) << width << " after Right " << press + 1;
      EXPECT_EQ(CutCaptions(), std::vector<std::string>()) << width << " after Right " << press + 1;
    }
    const int last = m_grid->GetNumberCols() - 1;
    const int end =
        m_grid->CellToRect(0, last).x + m_grid->GetColSize(last) - m_grid->GetGridWindow()->GetClientSize().GetWidth();
    ASSERT_GT(end, 0) << width << ": the columns fit, nothing to scroll";
    for (int x = 0; x <= end; x += 2) {
      m_grid->Scroll(x / m_grid->GetScrollLineX(), -1);
      std::vector<std::string> cut = CutCells();
      EXPECT_EQ(cut, std::vector<std::string>()) << width << " scrolled to " << ViewX();
      const std::vector<std::string> captions = CutCaptions();
      EXPECT_EQ(captions, std::vector<std::string>()) << width << " scrolled to " << ViewX();
      cut.insert(cut.end(), captions.begin(), captions.end());
      if (!cut.empty()) {
        KvTest::SaveScreenshot(m_frame, "orders_cut_" + std::to_string(width));
        break;
      }
    }
    // The price column halved by the right edge.
    const wxRect price = m_grid->CellToRect(0, 3);
    const int client = m_grid->GetGridWindow()->GetClientSize().GetWidth();
    m_grid->Scroll(std::max(0, price.x + price.width / 2 - client) / m_grid->GetScrollLineX(), -1);
    KvTest::SaveScreenshot(m_frame, "orders_price_cut_marked_" + std::to_string(width));
  }
}

// Shift, Ctrl, Alt and their pairs change nothing in what the list's keys and
// taps do: one order stays chosen, highlighted and kept by the list.
TEST_F(DataListGridTest, OneRowStaysChosenWhateverModifierIsHeld) {
  Narrow(360);
  const int last = m_grid->GetNumberRows() - 1;
  const int shiftCtrl = wxMOD_SHIFT | wxMOD_CONTROL;
  const struct {
    const char* name;
    int key;
    int modifiers;
    int row;
  } keys[] = {
      {"Shift+Down", WXK_DOWN, wxMOD_SHIFT, 2}, {"Ctrl+Down", WXK_DOWN, wxMOD_CONTROL, 2},
      {"Shift+Up", WXK_UP, wxMOD_SHIFT, 0}, {"Ctrl+Shift+Up", WXK_UP, shiftCtrl, 0},
      {"Shift+Home", WXK_HOME, wxMOD_SHIFT, 0}, {"Ctrl+Home", WXK_HOME, wxMOD_CONTROL, 0},
      {"Shift+End", WXK_END, wxMOD_SHIFT, last}, {"Ctrl+End", WXK_END, wxMOD_CONTROL, last},
      {"Shift+Page Down", WXK_PAGEDOWN, wxMOD_SHIFT, last}, {"Ctrl+Page Up", WXK_PAGEUP, wxMOD_CONTROL, 0},
      {"Shift+Enter", WXK_RETURN, wxMOD_SHIFT, 1}, {"Ctrl+Enter", WXK_RETURN, wxMOD_CONTROL, 1},
      {"Space", WXK_SPACE, wxMOD_NONE, 1}, {"Shift+Space", WXK_SPACE, wxMOD_SHIFT, 1},
      {"Ctrl+Space", WXK_SPACE, wxMOD_CONTROL, 1}, {"Ctrl+Shift+Space", WXK_SPACE, shiftCtrl, 1},
      {"Shift+Right", WXK_RIGHT, wxMOD_SHIFT, 1}, {"Ctrl+Left", WXK_LEFT, wxMOD_CONTROL, 1},
      {"Alt+Down", WXK_DOWN, wxMOD_ALT, 2}, {"Ctrl+A", 'A', wxMOD_CONTROL, 1},
  };
  const auto oneRow = [&](const char* name, int row) {
    const wxArrayInt rows = m_grid->GetSelectedRows();
    EXPECT_EQ(rows.size(), 1u) << name;
    EXPECT_EQ(m_grid->GetCurrentRow(), row) << name;
    EXPECT_EQ(m_list.GetSelectedRow(), row) << name;
    EXPECT_TRUE(m_grid->IsInSelection(row, 0)) << name;
  };
  // As first found: Home, Down, Shift+Enter left rows 1 and 2 selected.
  Press(WXK_HOME);
  Press(WXK_DOWN);
  Press(WXK_RETURN, wxMOD_SHIFT);
  oneRow("Home, Down, Shift+Enter", 1);
  for (const auto& c : keys) {
    m_grid->Scroll(0, 0);
    Click(1);
    ASSERT_EQ(m_grid->GetCurrentRow(), 1) << c.name;
    Press(c.key, c.modifiers);
    oneRow(c.name, c.row);
  }
  const struct {
    const char* name;
    int modifiers;
  } taps[] = {{"Shift+tap", wxMOD_SHIFT}, {"Ctrl+tap", wxMOD_CONTROL}, {"Ctrl+Shift+tap", shiftCtrl}};
  for (const auto& c : taps) {
    Click(1);
    KvTest::ClickCell(*m_grid, 4, 1, c.modifiers);
    oneRow(c.name, 4);
    // Again on the chosen row: it stays chosen.
    KvTest::ClickCell(*m_grid, 4, 1, c.modifiers);
    oneRow(c.name, 4);
  }
  // A finger pressed on a row and dragged down across others.
  const auto at = [&](int row) {
    const wxRect cell = m_grid->CellToRect(row, 1);
    wxPoint point;
    m_grid->CalcScrolledPosition(cell.x + cell.width / 2, cell.y + cell.height / 2, &point.x, &point.y);
    return point;
  };
  for (const auto& [type, row] : {std::pair{wxEVT_LEFT_DOWN, 1}, {wxEVT_MOTION, 3}, {wxEVT_MOTION, 5},
                                  std::pair{wxEVT_LEFT_UP, 5}}) {
    wxMouseEvent event(type);
    event.SetPosition(at(row));
    event.SetLeftDown(type != wxEVT_LEFT_UP);
    event.SetEventObject(m_grid->GetGridWindow());
    m_grid->GetGridWindow()->ProcessWindowEvent(event);
  }
  EXPECT_EQ(m_grid->GetSelectedRows().size(), 1u) << "a drag";
  EXPECT_EQ(m_list.GetSelectedRow(), m_grid->GetCurrentRow()) << "a drag";
}

// Scrolled sideways by whole columns, the list keeps the column it shows
// first starting at its left edge when columns are hidden or shown in
// "Столбцы" or a column is resized from its header: that column stays first
// where the view can still reach it, and none is left cut to a sliver at
// the left edge.
TEST_F(DataListGridTest, TheFirstColumnShownStartsAtTheLeftEdgeAfterColumnsChange) {
  for (const char* name : {"SBER", "GAZP", "LKOH"}) m_tables.Quote(name, 160.5, 161.25, 160.75);
  auto quotes = std::make_unique<KvDb2::CTableRepresentation>(&m_tables.source, "QUOTES_EQBR*", nullptr, nullptr);
  ASSERT_TRUE(m_list.SetSource(CListViewSettings(), std::move(quotes), nullptr));
  Narrow(360);
  const std::vector<uint32_t> all = {0, 1, 2, 3, 4, 5, 6, 7};
  const std::vector<uint32_t> noBoard = {0, 1, 2, 4, 5, 6, 7};
  const struct {
    const char* name;
    std::vector<uint32_t> start;
    int rights;
    std::vector<uint32_t> shown;  // empty: the columns stay
    const wchar_t* resized;       // the column made wider or narrower
    int by;
    const wchar_t* first;
  } cases[] = {
      {"the board hidden behind the view", all, 4, noBoard, nullptr, 0, L"Спрос"},
      {"a column hidden behind the view", all, 2, {0, 2, 3, 4, 5, 6, 7}, nullptr, 0, L"Название"},
      {"the first column shown hidden", all, 3, noBoard, nullptr, 0, L"Спрос"},
      {"the board shown behind the view", noBoard, 3, all, nullptr, 0, L"Спрос"},
      {"the board shown, scrolled to the end", noBoard, 4, all, nullptr, 0, L"Спрос"},
      {"a column narrowed, the view at its end", all, 4, {}, L"Предложение", -100, L"Рынок"},
      // Most of the column cut at the end out of view: the next one comes first.
      {"a column widened, the view at its end", all, 5, {}, L"Последняя", 60, L"Предложение"},
  };
  const auto chooseColumns = [&](const std::vector<uint32_t>& shown) {
    CListContextMenu menu;
    ASSERT_TRUE(m_list.OnContextMenu(-1, 0, menu));
    m_dialogs.columnsAnswer = shown;
    m_list.OnCommand(CDataListCtrl::kColumnsCommand);
  };
  const auto columnOf = [&](const wchar_t* caption) {
    for (int col = 0; col < m_grid->GetNumberCols(); ++col)
      if (m_grid->GetColLabelValue(col) == caption) return col;
    return -1;
  };
  // A column resized as the grid reports a drag of its edge in the header.
  const auto resize = [&](int col, int width) {
    m_grid->SetColSize(col, width);
    wxGridSizeEvent dragged(m_grid->GetId(), wxEVT_GRID_COL_SIZE, m_grid, col);
    m_grid->ProcessWindowEvent(dragged);
  };
  for (const auto& c : cases) {
    chooseColumns(c.start);
    m_grid->Scroll(0, 0);
    Click(0);
    for (int press = 0; press < c.rights; ++press) Press(WXK_RIGHT);
    ASSERT_GT(ViewX(), 0) << c.name << ": nothing scrolled";
    const int resized = c.resized != nullptr ? columnOf(c.resized) : -1;
    const int width = resized >= 0 ? m_grid->GetColSize(resized) : 0;
    if (c.resized != nullptr) {
      ASSERT_GE(resized, 0) << c.name;
      resize(resized, width + c.by);
    } else {
      chooseColumns(c.shown);
      ASSERT_EQ(m_grid->GetNumberCols(), static_cast<int>(c.shown.size())) << c.name;
    }
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*m_frame)) << c.name << ": the list is never laid out";
    const int leftmost = m_grid->XToCol(ViewX());
    ASSERT_GE(leftmost, 0) << c.name;
    EXPECT_EQ(m_grid->CellToRect(0, leftmost).x, ViewX()) << c.name << ": the first column shown is cut";
    EXPECT_EQ(Utf8(m_grid->GetColLabelValue(leftmost)), Utf8(c.first)) << c.name;
    // The leftmost column is drawn whole, and nothing anywhere is drawn cut unmarked.
    KvTest::CRecordingDC dc(*m_grid->GetGridWindow());
    for (int row = 0; row < m_grid->GetNumberRows(); ++row) {
      const std::vector<KvTest::CDrawnText> drawn = DrawCell(dc, row, leftmost);
      ASSERT_EQ(drawn.size(), 1u) << c.name;
      EXPECT_EQ(Utf8(drawn[0].text), Utf8(m_grid->GetCellValue(row, leftmost))) << c.name << ", row " << row;
    }
    EXPECT_EQ(CutCells(), std::vector<std::string>()) << c.name;
    KvTest::SaveScreenshot(m_frame, "quotes_first_column_whole_" + std::to_string(&c - cases));
    if (resized >= 0) resize(resized, width);
  }
}

