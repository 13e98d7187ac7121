#include "app/tables/SelectionColours.h"

#include <gtest/gtest.h>

namespace {

struct ContrastCase {
  COLORREF a;
  COLORREF b;
  double ratio;
};
// Reference values of the WCAG formula.
const ContrastCase kContrasts[] = {
    {RGB(0, 0, 0), RGB(0xFF, 0xFF, 0xFF), 21.0},
    {RGB(0xFF, 0xFF, 0xFF), RGB(0, 0, 0), 21.0},
    {RGB(0x12, 0x34, 0x56), RGB(0x12, 0x34, 0x56), 1.0},
    {RGB(0x76, 0x76, 0x76), RGB(0xFF, 0xFF, 0xFF), 4.54},
    {RGB(0xFF, 0, 0), RGB(0xFF, 0xFF, 0xFF), 4.00},
    {RGB(0, 0, 0xFF), RGB(0xFF, 0xFF, 0xFF), 8.59},
    {RGB(0x80, 0x80, 0x80), RGB(0xFF, 0xFF, 0xFF), 3.95},
};

TEST(SelectionColours, ContrastFollowsTheWcagFormula) {
  for (const ContrastCase& c : kContrasts) EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << std::hex << c.a;
}

constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// A desktop theme's highlight and a handheld's dark blue.
const COLORREF kSelections[] = {RGB(0x35, 0x84, 0xE4), RGB(0, 0, 0x80), kUnfocusedSelection};

struct CellCase {
  COLORREF text;
  COLORREF background;
};
// What the colour rules give cells: default, a closed position's grey, a
// negative number's red, the rise and fall and order-state backgrounds.
const CellCase kRuleCells[] = {
    {kBlack, kWhite},
    {RGB(0x7F, 0x7F, 0x7F), kWhite},
    {RGB(0xC8, 0, 0), kWhite},
    {kBlack, RGB(0x6F, 0xFF, 0x6F)},
    {kBlack, RGB(0xFF, 0x6F, 0x6F)},
    {kBlack, RGB(0xD3, 0xFF, 0xD3)},
    {kBlack, RGB(0xFF, 0xD3, 0xD3)},
    {kBlack, RGB(0xFC, 0xF9, 0x87)},
    {kBlack, RGB(0xEC, 0xEC, 0xEC)},
    {kBlack, RGB(0x72, 0xB5, 0xF8)},
    {RGB(0x7F, 0x7F, 0x7F), RGB(0xFF, 0x6F, 0x6F)},
};

TEST(SelectionColours, ASelectedCellIsLegibleAndKeepsItsRulesColour) {
  for (COLORREF selection : kSelections) {
    for (const CellCase& c : kRuleCells) {
      const CSelectedCell cell = SelectedCell(c.text, c.background, kWhite, selection);
      EXPECT_GE(ContrastRatio(cell.text, cell.background), kLegibleContrast)
          << std::hex << c.text << " on " << c.background << " selected in " << selection;
      if (c.background == kWhite) {
        EXPECT_NE(cell.background, kWhite) << std::hex << selection;
      } else {
        EXPECT_EQ(cell.background, c.background) << std::hex << c.background;
      }
      // A legible text keeps its colour.
      if (ContrastRatio(c.text, cell.background) >= kLegibleContrast) {
        EXPECT_EQ(cell.text, c.text);
      }
      // The frame stands out from a plain row (WCAG's 3:1 for what is not text).
      EXPECT_GE(ContrastRatio(cell.frame, kWhite), 3.0) << std::hex << selection;
    }
  }
}

TEST(SelectionColours, AFaintTextDarkensOnlyAsFarAsItMust) {
  const COLORREF grey = RGB(0x7F, 0x7F, 0x7F);
  const COLORREF tinted = BlendColour(kWhite, kUnfocusedSelection, kSelectionTint);
  const COLORREF text = LegibleText(grey, tinted, kLegibleContrast);
  EXPECT_GE(ContrastRatio(text, tinted), kLegibleContrast);
  EXPECT_NE(text, kBlack);
  EXPECT_LT(GetRValue(text), GetRValue(grey));
  // On a dark background a faint text lightens instead.
  EXPECT_GT(GetRValue(LegibleText(RGB(0x40, 0x40, 0x40), RGB(0x20, 0x20, 0x20), kLegibleContrast)), 0x40);
}

}  // namespace
