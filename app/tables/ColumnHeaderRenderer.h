#pragma once
// Column headers whose captions follow their columns' alignment and end with
// an ellipsis when they do not fit. wxGrid gives every header one alignment; a
// renderer per column carries its own, and ignores the grid-wide one it is
// handed.

#include <vector>

#include <wx/dc.h>
#include <wx/grid.h>

class CAlignedHeaderRenderer : public wxGridColumnHeaderRendererDefault {
 public:
  // Room between the header's edges and its caption.
  static constexpr int kLabelMargin = 3;

  explicit CAlignedHeaderRenderer(int horizAlign = wxALIGN_LEFT) : m_align(horizAlign) {}

  int GetAlignment() const { return m_align; }
  // Draws the edges and leaves the caption's area in rect.
  void DrawBorder(const wxGrid& grid, wxDC& dc, wxRect& rect) const override;
  void DrawLabel(const wxGrid& grid, wxDC& dc, const wxString& value, const wxRect& rect, int horizAlign,
                 int vertAlign, int textOrientation) const override;

  // The caption's area inside a header of this size.
  static wxRect LabelArea(const wxRect& header);
  // The caption's area in the part of the header (in the grid's unscrolled
  // pixels) that the list shows: scrolled sideways, a header cut by the
  // list's edge fits its caption to that part, as its cells do.
  static wxRect LabelAreaInView(const wxGrid& grid, const wxRect& header);
  // How wide the caption may be in the label area: all of it unless the
  // header draws something beside the caption.
  virtual int CaptionWidth(const wxRect& area) const { return area.width; }
  // The caption as drawn in `width`: whole, or its start and an ellipsis.
  // `dc` carries the header's font.
  static wxString ShownCaption(const wxDC& dc, const wxString& caption, int width);
  // A caption wider than the header is drawn from the left edge whatever the
  // column's alignment, so that its start and the ellipsis are in view.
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
// Column col's caption as the grid's header draws it, in the part of the
// column in view.
wxString ColumnShownCaption(const wxGrid& grid, int col);
// The least width of a column whose header shows the caption whole.
int CaptionColumnWidth(const wxGrid& grid, const wxString& caption);
