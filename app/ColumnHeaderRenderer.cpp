#include "app/ColumnHeaderRenderer.h"

#include <algorithm>

#include <wx/control.h>

void CAlignedHeaderRenderer::DrawLabel(const wxGrid& grid, wxDC& dc, const wxString& value, const wxRect& rect,
                                       int, int vertAlign, int textOrientation) const {
  dc.SetFont(grid.GetLabelFont());
  const CShownCaption shown = FitCaption(dc, value, rect.width);
  wxGridColumnHeaderRendererDefault::DrawLabel(grid, dc, shown.text, rect, shown.align, vertAlign, textOrientation);
}

CShownCaption CAlignedHeaderRenderer::FitCaption(const wxDC& dc, const wxString& caption, int width) const {
  if (dc.GetTextExtent(caption).GetWidth() <= width) return {caption, m_align};
  return {wxControl::Ellipsize(caption, dc, wxELLIPSIZE_END, std::max(0, width), wxELLIPSIZE_FLAGS_NONE), wxALIGN_LEFT};
}

CAlignedHeaderProvider::CAlignedHeaderProvider(const std::vector<int>& alignments)
    : m_renderers(alignments.begin(), alignments.end()) {}

const wxGridColumnHeaderRenderer& CAlignedHeaderProvider::GetColumnHeaderRenderer(int col) {
  return col >= 0 && static_cast<size_t>(col) < m_renderers.size() ? m_renderers[col] : m_outside;
}

int ColumnHeaderAlignment(const wxGrid& grid, int col) {
  wxGridCellAttrProvider* provider = grid.GetTable() ? grid.GetTable()->GetAttrProvider() : nullptr;
  if (provider != nullptr)
    if (const auto* aligned = dynamic_cast<const CAlignedHeaderRenderer*>(&provider->GetColumnHeaderRenderer(col)))
      return aligned->GetAlignment();
  int horizontal = wxALIGN_CENTRE;
  int vertical = wxALIGN_CENTRE;
  grid.GetColLabelAlignment(&horizontal, &vertical);
  return horizontal;
}
