/*
 * Draws column headers whose captions keep their own column's alignment and are cut short with an
 * ellipsis to fit the part of the header in view. DrawBorder lets the default renderer draw the
 * edges on a copy of the rectangle, then leaves the caption's area in rect. DrawLabel rebuilds the
 * header from that area, cuts it to the part the list shows and fits the caption to that width; a
 * caption that does not fit is drawn from the left edge. The provider hands each column its own
 * renderer. The free functions repeat the same steps, so other code can learn the alignment, the
 * caption as shown and the width a whole caption needs.
 */
#include "app/tables/ColumnHeaderRenderer.h"

#include <wx/dcclient.h>

#include "app/tables/ListCellRenderer.h"
#include "platform/wx/TextMetrics.h"

void CAlignedHeaderRenderer::DrawBorder(const wxGrid& grid, wxDC& dc, wxRect& rect) const {
  // The default border code works on a copy, so whatever it does to its rectangle cannot change
  // the label area given back to the caller.
  wxRect edges = rect;
  wxGridColumnHeaderRendererDefault::DrawBorder(grid, dc, edges);
  rect = LabelArea(rect);
}

void CAlignedHeaderRenderer::DrawLabel(const wxGrid& grid, wxDC& dc, const wxString& value, const wxRect& rect, int,
                                       int vertAlign, int textOrientation) const {
  dc.SetFont(grid.GetLabelFont());
  wxRect header = rect;
  // Reverses LabelArea's deflation to get the whole header back before cutting it to the view.
  // Example: a 100x20 header gives a 94x16 label area, which inflates back to 100x20.
  header.Inflate(kLabelMargin, 2);
  const wxRect area = LabelAreaInView(grid, header);
  const int width = CaptionWidth(area);
  const wxString shown = ShownCaption(dc, value, width);
  // The grid's own drawing keeps a pixel from either side: given one more on
  // each, the caption uses exactly the width it was fitted to.
  wxRect text(area.x - 1, area.y, width + 2, area.height);
  wxGridColumnHeaderRendererDefault::DrawLabel(grid, dc, shown, text, CaptionAlignment(dc, value, width), vertAlign,
                                               textOrientation);
}

wxRect CAlignedHeaderRenderer::LabelArea(const wxRect& header) {
  wxRect area = header;
  area.Deflate(kLabelMargin, 2);
  // A header narrower than both margins gives an empty area instead of a negative width: 4 - 2*3 =
  // -2 becomes 0.
  area.width = std::max(0, area.width);
  return area;
}

wxRect CAlignedHeaderRenderer::LabelAreaInView(const wxGrid& grid, const wxRect& header) {
  return LabelArea(CListCellRenderer::PartInView(grid, header));
}

wxString CAlignedHeaderRenderer::ShownCaption(const wxDC& dc, const wxString& caption, int width) {
  return Platform::FitTextIn(dc, caption, width);
}

int CAlignedHeaderRenderer::CaptionAlignment(const wxDC& dc, const wxString& caption, int width) const {
  // Example: a 120-pixel caption in a 90-pixel width is drawn left-aligned, whatever m_align says.
  return dc.GetTextExtent(caption).GetWidth() <= width ? m_align : wxALIGN_LEFT;
}

CAlignedHeaderProvider::CAlignedHeaderProvider(const std::vector<int>& alignments)
    : m_renderers(alignments.begin(), alignments.end()) {}

const wxGridColumnHeaderRenderer& CAlignedHeaderProvider::GetColumnHeaderRenderer(int col) {
  // Columns outside the vector get m_outside, which is built with the constructor's default, left
  // alignment.
  return col >= 0 && static_cast<size_t>(col) < m_renderers.size() ? m_renderers[col] : m_outside;
}

namespace {

// Where column col starts in the grid's unscrolled pixels, as its header is
// drawn: the columns shown before it are on its left.
int ColumnLeft(const wxGrid& grid, int col) {
  int left = 0;
  // Walks the columns in display order with GetColPos and GetColAt, so a column the user has moved
  // is placed where it is drawn.
  for (int pos = 0; pos < grid.GetColPos(col); ++pos) left += grid.GetColSize(grid.GetColAt(pos));
  return left;
}

const CAlignedHeaderRenderer* AlignedRenderer(const wxGrid& grid, int col) {
  // A grid with no table or no provider gives null, and the caller falls back to the grid-wide
  // label alignment.
  wxGridCellAttrProvider* provider = grid.GetTable() ? grid.GetTable()->GetAttrProvider() : nullptr;
  return provider != nullptr ? dynamic_cast<const CAlignedHeaderRenderer*>(&provider->GetColumnHeaderRenderer(col))
                             : nullptr;
}

}  // namespace

int ColumnHeaderAlignment(const wxGrid& grid, int col) {
  if (const CAlignedHeaderRenderer* aligned = AlignedRenderer(grid, col)) return aligned->GetAlignment();
  int horizontal = wxALIGN_CENTRE;
  int vertical = wxALIGN_CENTRE;
  grid.GetColLabelAlignment(&horizontal, &vertical);
  return horizontal;
}

int CaptionColumnWidth(const wxGrid& grid, const wxString& caption) {
  // wxClientDC takes a window that is not const, hence the cast.
  wxClientDC dc(const_cast<wxGrid*>(&grid));
  dc.SetFont(grid.GetLabelFont());
  // Example: with a 60-pixel caption, the column needs 60 + 2*3 = 66 pixels.
  return dc.GetTextExtent(caption).GetWidth() + 2 * CAlignedHeaderRenderer::kLabelMargin;
}

wxString ColumnShownCaption(const wxGrid& grid, int col) {
  const wxString caption = grid.GetColLabelValue(col);
  const CAlignedHeaderRenderer* aligned = AlignedRenderer(grid, col);
  if (aligned == nullptr) return caption;
  const wxRect area = CAlignedHeaderRenderer::LabelAreaInView(
      grid, wxRect(ColumnLeft(grid, col), 0, grid.GetColSize(col), grid.GetColLabelSize()));
  wxClientDC dc(const_cast<wxGrid*>(&grid));
  dc.SetFont(grid.GetLabelFont());
  return CAlignedHeaderRenderer::ShownCaption(dc, caption, aligned->CaptionWidth(area));
}
