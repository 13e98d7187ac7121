/*
 * Draws grid column headers with per-column alignment. The provider hands each column its own
 * renderer, which measures the caption before drawing it. ColumnHeaderAlignment reads the chosen
 * alignment back.
 */
#include "app/ColumnHeaderRenderer.h"

void CAlignedHeaderRenderer::DrawLabel(const wxGrid& grid, wxDC& dc, const wxString& value, const wxRect& rect,
                                       int, int vertAlign, int textOrientation) const {
  // The font is set first so that CaptionAlignment measures the caption with the header's font.
  dc.SetFont(grid.GetLabelFont());
  wxGridColumnHeaderRendererDefault::DrawLabel(grid, dc, value, rect, CaptionAlignment(dc, value, rect.width),
                                               vertAlign, textOrientation);
}

int CAlignedHeaderRenderer::CaptionAlignment(const wxDC& dc, const wxString& caption, int width) const {
  // Equal width still fits: a 120-pixel caption in a 120-pixel header keeps m_align.
  return dc.GetTextExtent(caption).GetWidth() <= width ? m_align : wxALIGN_LEFT;
}

CAlignedHeaderProvider::CAlignedHeaderProvider(const std::vector<int>& alignments)
    : m_renderers(alignments.begin(), alignments.end()) {}

const wxGridColumnHeaderRenderer& CAlignedHeaderProvider::GetColumnHeaderRenderer(int col) {
  // A negative column, or one past the list, shares m_outside, which is left-aligned.
  return col >= 0 && static_cast<size_t>(col) < m_renderers.size() ? m_renderers[col] : m_outside;
}

int ColumnHeaderAlignment(const wxGrid& grid, int col) {
  wxGridCellAttrProvider* provider = grid.GetTable() ? grid.GetTable()->GetAttrProvider() : nullptr;
  if (provider != nullptr)
    if (const auto* aligned = dynamic_cast<const CAlignedHeaderRenderer*>(&provider->GetColumnHeaderRenderer(col)))
      return aligned->GetAlignment();
  // Without an aligned renderer for the column, the grid-wide label alignment is reported.
  int horizontal = wxALIGN_CENTRE;
  int vertical = wxALIGN_CENTRE;
  grid.GetColLabelAlignment(&horizontal, &vertical);
  return horizontal;
}
