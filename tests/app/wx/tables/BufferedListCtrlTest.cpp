// The lists' grid under the pointer: a column's border in the header is
// dragged to resize the column, and a release that began no resize (its
// press closed a menu elsewhere, or the columns moved under the pointer)
// resizes nothing and asserts nothing; the rows' cells resize nothing; a
// column resized in a list scrolled sideways, or the list widened, leaves the
// first column whole.

#include "app/tables/BufferedListCtrl.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "tests/support/wx/WxTestSupport.h"

namespace {

constexpr int kWidth = 80;

class BufferedListCtrlTest : public testing::Test {
 protected:
  void SetUp() override {
    m_frame = new wxFrame(nullptr, wxID_ANY, "KvClient");
    m_frame->SetClientSize(320, 200);
    m_list = new CBufferedListCtrl(m_frame);
    m_list->CreateGrid(3, 3, wxGrid::wxGridSelectRows);
    for (int col = 0; col < 3; ++col) m_list->SetColSize(col, kWidth);
    m_list->SetSize(0, 0, 320, 200);
    m_frame->Show();
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*m_frame)) << "the frame is never laid out";
  }
  void TearDown() override { KvTest::DestroyAllTopLevels(); }

  // A mouse event of the header (or of the rows' window) at x, as wxGTK hands it on.
  void Mouse(wxEventType type, int x, bool leftDown, wxWindow* window = nullptr) {
    if (window == nullptr) window = m_list->GetGridColLabelWindow();
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, std::min(m_list->GetColLabelSize(), m_list->GetDefaultRowSize()) / 2));
    event.SetLeftDown(leftDown);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
  }

  int ScrollX() const { return KvTest::ScrollX(*m_list); }

  wxFrame* m_frame = nullptr;
  CBufferedListCtrl* m_list = nullptr;
};

}  // namespace

TEST_F(BufferedListCtrlTest, AReleaseThatBeganNoResizeResizesNothing) {
  // The pointer comes onto the first column's border: the header is ready to
  // resize. The press went to a menu that it closed.
  Mouse(wxEVT_MOTION, kWidth, false);
  Mouse(wxEVT_LEFT_UP, kWidth, false);
  EXPECT_EQ(m_list->GetColSize(0), kWidth);

  // The column widens under the pointer before the tap: its press is a tap
  // on the caption, not on a border.
  Mouse(wxEVT_MOTION, kWidth, false);
  m_list->SetColSize(0, kWidth + 40);
  Mouse(wxEVT_LEFT_DOWN, kWidth, true);
  Mouse(wxEVT_LEFT_UP, kWidth, false);
  EXPECT_EQ(m_list->GetColSize(0), kWidth + 40);
  m_list->SetColSize(0, kWidth);

  // A press on the border and a drag still resize the column.
  Mouse(wxEVT_MOTION, kWidth, false);
  Mouse(wxEVT_LEFT_DOWN, kWidth, true);
  Mouse(wxEVT_MOTION, kWidth + 30, true);
  Mouse(wxEVT_LEFT_UP, kWidth + 30, false);
  EXPECT_EQ(m_list->GetColSize(0), kWidth + 30);
}

// Columns are resized from the header only: a tap on a row where a column's
// edge was as the pointer came, before the columns moved, chooses the row.
TEST_F(BufferedListCtrlTest, TheRowsResizeNoColumn) {
  wxWindow* rows = m_list->GetGridWindow();
  Mouse(wxEVT_MOTION, kWidth, false, rows);
  m_list->SetColSize(0, kWidth + 40);
  Mouse(wxEVT_LEFT_DOWN, kWidth, true, rows);
  Mouse(wxEVT_LEFT_UP, kWidth, false, rows);
  EXPECT_EQ(m_list->GetColSize(0), kWidth + 40);
  EXPECT_EQ(m_list->GetSelectedRows().size(), 1u);

  m_list->SetColSize(0, kWidth);
  Mouse(wxEVT_MOTION, kWidth, false, rows);
  Mouse(wxEVT_LEFT_DOWN, kWidth, true, rows);
  Mouse(wxEVT_MOTION, kWidth + 30, true, rows);
  Mouse(wxEVT_LEFT_UP, kWidth + 30, false, rows);
  EXPECT_EQ(m_list->GetColSize(0), kWidth);
}

// Scrolled to the end, where the first column shown is cut, a column widened
// from the header leaves the list at a column's left edge: the one mostly in
// view, so that the column under the finger moves little.
TEST_F(BufferedListCtrlTest, AColumnResizedAtTheEndLeavesTheFirstColumnWhole) {
  constexpr int kWide = 150;
  for (int col = 0; col < 3; ++col) m_list->SetColSize(col, kWide);
  m_list->WalkColumns(true);
  const int end = 3 * kWide - m_list->GetGridWindow()->GetClientSize().x;
  ASSERT_EQ(ScrollX(), end) << "Right did not reach the end";
  ASSERT_GT(end % kWide, 0) << "the end is a column's edge: nothing to show";
  const int edge = 2 * kWide - end;
  Mouse(wxEVT_MOTION, edge, false);
  Mouse(wxEVT_LEFT_DOWN, edge, true);
  Mouse(wxEVT_MOTION, edge + 30, true);
  Mouse(wxEVT_LEFT_UP, edge + 30, false);
  ASSERT_EQ(m_list->GetColSize(1), kWide + 30) << "the drag resized nothing";
  EXPECT_EQ(ScrollX(), kWide) << "the first column shown is cut";
}

// The list itself widened while scrolled sideways, as when the screen turns:
// the view can no longer start as far right, and starts at the last column
// edge it can reach, not at the pixel wx would keep, mid-column.
TEST_F(BufferedListCtrlTest, TheListWidenedLeavesTheFirstColumnWhole) {
  constexpr int kWide = 150;
  m_list->AppendCols(2);
  for (int col = 0; col < 5; ++col) m_list->SetColSize(col, kWide);
  m_list->ShowColumnFirst(2);
  ASSERT_EQ(ScrollX(), 2 * kWide);
  // Room for all but 250 px of the columns: the reachable edges are 0 and 150.
  const int others = m_list->GetSize().x - m_list->GetGridWindow()->GetClientSize().x;
  m_frame->SetClientSize(5 * kWide - 250 + others, 200);
  m_list->SetSize(m_frame->GetClientSize());
  ASSERT_TRUE(KvTest::PumpUntil([&] { return m_list->GetGridWindow()->GetClientSize().x == 5 * kWide - 250; }));
  EXPECT_TRUE(KvTest::PumpUntil([&] { return ScrollX() == kWide; })) << "the view starts at " << ScrollX();
}
