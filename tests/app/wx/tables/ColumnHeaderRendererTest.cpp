// Header captions in columns narrower than the caption: the start of the
// caption stays in view, whatever the column's alignment.

#include "app/tables/ColumnHeaderRenderer.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "tests/support/wx/WxTestSupport.h"

namespace {

const wchar_t kLongCaption[] = L"Объем покупки";
const wchar_t kLongCaptionStart[] = L"Объем";
// Every fit case runs under each of these alignments; a caption that no longer fits falls back to
// wxALIGN_LEFT under all three.
const int kAlignments[] = {wxALIGN_LEFT, wxALIGN_CENTRE, wxALIGN_RIGHT};

class ColumnHeaderRendererTest : public testing::Test {
 protected:
  void SetUp() override {
    m_frame = new wxFrame(nullptr, wxID_ANY, "KvClient");
    m_grid = new wxGrid(m_frame, wxID_ANY);
    m_grid->CreateGrid(1, 1);
    m_frame->Show();
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*m_frame)) << "the frame is never laid out";
  }
  void TearDown() override { KvTest::DestroyAllTopLevels(); }

  // Measures with the grid's label font, the one the renderer is given, so the exact and
  // exact-minus-one widths fall on the renderer's own boundary.
  int LabelWidth(const wxString& text) const {
    wxClientDC dc(m_grid);
    dc.SetFont(m_grid->GetLabelFont());
    return dc.GetTextExtent(text).GetWidth();
  }
  int Alignment(int align, const wxString& caption, int width) const {
    wxClientDC dc(m_grid);
    dc.SetFont(m_grid->GetLabelFont());
    return CAlignedHeaderRenderer(align).CaptionAlignment(dc, caption, width);
  }
  // The label as the header draws it into `rect` of a white picture.
  wxImage Draw(int align, const wxString& caption, const wxRect& rect) const {
    // The picture reaches 20 px past the rect's right edge, so anything drawn beyond the header's
    // columns lands on white pixels that the last loop checks.
    wxBitmap bitmap(rect.GetRight() + 20, rect.GetBottom() + 1);
    {
      wxMemoryDC dc(bitmap);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      CAlignedHeaderRenderer(align).DrawLabel(*m_grid, dc, caption, rect, wxALIGN_CENTRE, wxALIGN_CENTRE,
                                              wxHORIZONTAL);
    }
    return bitmap.ConvertToImage();
  }

  wxFrame* m_frame = nullptr;
  wxGrid* m_grid = nullptr;
};

TEST_F(ColumnHeaderRendererTest, ACaptionKeepsItsColumnsAlignmentOnlyWhileItFits) {
  const int exact = LabelWidth(kLongCaption);
  const struct {
    int width;
    bool fits;
  } cases[] = {{exact + 40, true}, {exact, true}, {exact - 1, false}, {80, false}, {0, false}};
  for (int align : kAlignments) {
    for (const auto& c : cases)
      EXPECT_EQ(Alignment(align, kLongCaption, c.width), c.fits ? align : wxALIGN_LEFT) << align << " " << c.width;
  }
}

TEST_F(ColumnHeaderRendererTest, ARightAlignedCaptionTooWideIsDrawnFromItsFirstLetter) {
  // The header of a right-aligned 80-pixel column, as the order book's buy
  // volume has: its left part must show the caption's first word.
  const wxRect rect(20, 2, 80, m_grid->GetColLabelSize() - 4);
  ASSERT_GT(LabelWidth(kLongCaption), rect.width);
  ASSERT_LT(LabelWidth(kLongCaptionStart), rect.width);
  const wxImage label = Draw(wxALIGN_RIGHT, kLongCaption, rect);
  const wxImage start = Draw(wxALIGN_LEFT, kLongCaptionStart, rect);
  // Only the first word's columns, across the full height, are compared: the long right-aligned
  // caption must draw there the same pixels as the word alone drawn left-aligned.
  const wxRect word(rect.x, 0, LabelWidth(kLongCaptionStart) - 1, label.GetHeight());
  const wxImage shownWord = label.GetSubImage(word);
  const wxImage expectedWord = start.GetSubImage(word);
  ASSERT_EQ(shownWord.GetWidth() * shownWord.GetHeight(), expectedWord.GetWidth() * expectedWord.GetHeight());
  // wxImage data holds three bytes per pixel, RGB with no alpha, hence the factor of 3.
  EXPECT_TRUE(std::equal(shownWord.GetData(), shownWord.GetData() + 3 * shownWord.GetWidth() * shownWord.GetHeight(),
                         expectedWord.GetData()));
  // Nothing drawn beside the header's own columns.
  for (int x = 0; x < label.GetWidth(); ++x) {
    // The columns from rect.x to GetRight(), both ends included, are skipped; every other pixel
    // must keep the white background's red value.
    if (x >= rect.x && x <= rect.GetRight()) continue;
    for (int y = 0; y < label.GetHeight(); ++y) ASSERT_EQ(label.GetRed(x, y), 255) << x << "," << y;
  }
}

}  // namespace
