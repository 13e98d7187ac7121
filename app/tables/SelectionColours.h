#pragma once
// How the lists draw their selected row: legible with and without focus, and
// keeping the colours the rules give its cells (a rise stays green, a fall
// red). A cell on the list's plain background is tinted toward the selection
// colour; a cell a rule coloured keeps its colour; the row is framed in the
// selection colour; the text keeps its colour unless it would be too faint.

#include "platform/Canvas.h"

// WCAG's contrast of two colours, (L1 + 0.05) / (L2 + 0.05) of their relative
// luminances: 1 (the same) to 21 (black on white).
double ContrastRatio(COLORREF a, COLORREF b);
// Each channel of `from` moved `percent` of the way toward `to`.
COLORREF BlendColour(COLORREF from, COLORREF to, int percent);
// The text colour nearest `text`, moved toward black or toward white, whose
// contrast against the background reaches `ratio` (or comes nearest to it).
COLORREF LegibleText(COLORREF text, COLORREF background, double ratio);

struct CSelectedCell {
  COLORREF text;
  COLORREF background;
  COLORREF frame;
  bool operator==(const CSelectedCell&) const = default;
};

// The least contrast of a selected cell's text against its background.
constexpr double kLegibleContrast = 4.5;
// How far a plain cell's background moves toward the selection colour.
constexpr int kSelectionTint = 30;
// The selection colour while the list has no focus: a neutral grey.
constexpr COLORREF kUnfocusedSelection = RGB(0x70, 0x70, 0x70);

// A selected cell of the colours `text` on `background`, in a list whose plain
// background is `plain`, selected in `selection`.
CSelectedCell SelectedCell(COLORREF text, COLORREF background, COLORREF plain, COLORREF selection);
