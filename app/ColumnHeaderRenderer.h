#pragma once
// Column headers whose captions follow their columns' alignment. wxGrid gives
// every header one alignment; a renderer per column carries its own, and
// ignores the grid-wide one it is handed.

#include <vector>

#include <wx/dc.h>
#include <wx/grid.h>

class CAlignedHeaderRenderer : public wxGridColumnHeaderRendererDefault {
 public:
  explicit CAlignedHeaderRenderer(int horizAlign = wxALIGN_LEFT) : m_align(horizAlign) {}

  int GetAlignment() const { return m_align; }
  void DrawLabel(const wxGrid& grid, wxDC& dc, const wxString& value, const wxRect& rect, int horizAlign,
                 int vertAlign, int textOrientation) const override;

  // A caption wider than the header is drawn from the left edge whatever the
  // column's alignment, so that its end is cut and not its start. `dc`
  // carries the header's font.
  int CaptionAlignment(const wxDC& dc, const wxString& caption, int width) const;

 private:
  int m_align;
};

// The header renderers of a grid whose columns have fixed alignments; a column
// beyond the list is left-aligned.
class CAlignedHeaderProvider : public wxGridCellAttrProvider {
 public:
  explicit CAlignedHeaderProvider(const std::vector<int>& alignments);

  const wxGridColumnHeaderRenderer& GetColumnHeaderRenderer(int col) override;

 private:
  std::vector<CAlignedHeaderRenderer> m_renderers;
  CAlignedHeaderRenderer m_outside;
};

// The alignment the grid draws column col's caption with.
int ColumnHeaderAlignment(const wxGrid& grid, int col);
