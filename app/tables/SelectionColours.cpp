/*
 * Computes the colours of a selected cell from WCAG relative luminance and contrast. SelectedCell
 * first settles the background, tinting only a plain one toward the selection colour, and then
 * checks the text against that final background. LegibleText steps the text toward black or white
 * in 5% blends until the contrast reaches the ratio.
 */
#include "app/tables/SelectionColours.h"

#include <cmath>

namespace {

double Linear(BYTE channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(COLORREF colour) {
  return 0.2126 * Linear(GetRValue(colour)) + 0.7152 * Linear(GetGValue(colour)) +
         0.0722 * Linear(GetBValue(colour));
}

// Integer arithmetic truncates toward zero: from 0 to 255 at 30% gives 76, and from 255 to 0 at
// 30% gives 179.
BYTE Mix(BYTE from, BYTE to, int percent) { return static_cast<BYTE>(from + (to - from) * percent / 100); }

}  // namespace

double ContrastRatio(COLORREF a, COLORREF b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

COLORREF BlendColour(COLORREF from, COLORREF to, int percent) {
  return RGB(Mix(GetRValue(from), GetRValue(to), percent), Mix(GetGValue(from), GetGValue(to), percent),
             Mix(GetBValue(from), GetBValue(to), percent));
}

COLORREF LegibleText(COLORREF text, COLORREF background, double ratio) {
  if (ContrastRatio(text, background) >= ratio) return text;
  // Away from the background: toward black on a light one, white on a dark one.
  const COLORREF extreme = Luminance(background) > 0.18 ? RGB(0, 0, 0) : RGB(0xFF, 0xFF, 0xFF);
  // Nineteen blends are tried, from 5% to 95%; if none reaches the ratio, the pure extreme is
  // returned.
  for (int percent = 5; percent < 100; percent += 5) {
    const COLORREF moved = BlendColour(text, extreme, percent);
    if (ContrastRatio(moved, background) >= ratio) return moved;
  }
  return extreme;
}

CSelectedCell SelectedCell(COLORREF text, COLORREF background, COLORREF plain, COLORREF selection) {
  CSelectedCell cell;
  cell.background = background == plain ? BlendColour(background, selection, kSelectionTint) : background;
  cell.text = LegibleText(text, cell.background, kLegibleContrast);
  cell.frame = selection;
  return cell;
}
