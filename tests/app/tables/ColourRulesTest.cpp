// The colour rules: answers and colours for each drawing stage, looked up
// through a representation of real tables.

#include "app/tables/ColourRules.h"

#include <gtest/gtest.h>

#include "tabledb/CompositeTableRepresentation.h"
#include "tabledb/TableRepresentation.h"
#include "tests/app/tables/TableViewFakes.h"

namespace {

using KvDb2::CTableRepresentation;

// Records what one stage of a rule left behind: the value it returned, and the text and background
// colours in the draw record after the call.
struct Answer {
  uint32_t result;
  COLORREF text;
  COLORREF background;
};

// One stage of a rule over a row and display column.
Answer Draw(CRowHighlighter& rule, KvDb2::CBaseTableRepresentation& view, uint32_t stage, int32_t row,
            int32_t column = 0, COLORREF background = kColourWindow) {
  // A fresh draw record is filled for one stage, row and display column. The background the caller
  // passes stands in for a colour left by an earlier cell, so a test can see whether the rule puts
  // the default back.
  CCustomDraw draw;
  draw.stage = stage;
  draw.item = row;
  draw.subItem = column;
  draw.background = background;
  const uint32_t result = rule.OnCustomDraw(view, draw);
  return {result, draw.text, draw.background};
}

class ColourRules : public ::testing::Test {
 protected:
  // Every column of the table, in base order, sorted by key.
  std::unique_ptr<CTableRepresentation> View(const std::string& name) {
    std::vector<uint32_t> all;
    KvDb2::CTableFilter none;
    return std::make_unique<CTableRepresentation>(&tables.source, name, &all, &none, 0, true, true);
  }
  // Fake tables shared by each test in the fixture; they provide the portfolio, orders, stops,
  // margin and quote tables and the helpers that put rows into them.
  KvTest::CViewTables tables;
};

}  // namespace

TEST_F(ColourRules, PositionRowsGreyWhenCreatedAndNegativeCellsRed) {
  // Keys 1, 2 and 3 become rows 0, 1 and 2. According to the cases below, the row whose field 2 is
  // 1 is drawn grey, and field 3 holds the value that turns red when it is negative.
  tables.Put(*tables.portfolio, 1, {{1, CValue("SBER")}, {2, CValue(1u)}, {3, CValue(-5.5)}});
  tables.Put(*tables.portfolio, 2, {{1, CValue("GAZP")}, {2, CValue(0u)}, {3, CValue(-1.0)}});
  tables.Put(*tables.portfolio, 3, {{1, CValue("LKOH")}, {2, CValue(0u)}, {3, CValue(2.0)}});
  auto view = View("PORTFOLIO");
  CPositionHighlighter rule;
  // Every rule checked here answers 32 at the whole-list stage.
  EXPECT_EQ(Draw(rule, *view, kDrawPrePaint, -1).result, 32u);

  struct Case {
    int32_t row;
    uint32_t itemResult;
    COLORREF itemText;
    int32_t column;
    uint32_t cellResult;
    COLORREF cellText;
  };
  // Only the grey row answers 34 at the item stage, which is 32 plus the 2 seen when colours
  // change, and only then is its text colour checked. At the cell stage, a negative value in
  // column 3 answers 2 with the negative colour. Other cells answer 0 and keep the row's text
  // colour, grey or window text, and row 2's positive 2.0 stays plain.
  const Case cases[] = {
      {0, 34, kColourGrey, 3, 2, kColourNegative},   // created row, negative profit
      {0, 34, kColourGrey, 1, 0, kColourGrey},       // created row, a text cell stays grey
      {1, 32, kColourWindowText, 3, 2, kColourNegative},
      {1, 32, kColourWindowText, 1, 0, kColourWindowText},
      {2, 32, kColourWindowText, 3, 0, kColourWindowText},
  };
  for (const Case& c : cases) {
    const Answer item = Draw(rule, *view, kDrawItemPrePaint, c.row);
    EXPECT_EQ(item.result, c.itemResult) << c.row;
    if (c.itemResult == 34) {
      EXPECT_EQ(item.text, c.itemText) << c.row;
    }
    const Answer cell = Draw(rule, *view, kDrawSubItemPrePaint, c.row, c.column);
    EXPECT_EQ(cell.result, c.cellResult) << c.row << " " << c.column;
    EXPECT_EQ(cell.text, c.cellText) << c.row << " " << c.column;
  }
}

TEST_F(ColourRules, OrderStateCellColoursOnlyTheStateCell) {
  struct Case {
    int state;
    uint32_t itemResult;
    COLORREF stateBackground;
  };
  // States 13 to 16, 20, 26 and 30 colour only column 2's background, while 12 and 21 leave the
  // window colour. The item stage answers 32 for a coloured state and 0 otherwise.
  const Case cases[] = {{13, 32, kColourStrongRed},   {14, 32, kColourStrongGreen}, {15, 32, kColourPaleYellow},
                        {16, 32, kColourLightGrey},   {20, 32, kColourStrongRed},   {26, 32, kColourStrongRed},
                        {30, 32, kColourLightBlue},   {12, 0, kColourWindow},       {21, 0, kColourWindow}};
  // Keys rise in case order, so each case's order is the row with the same index in the view
  // sorted by key.
  uint32_t key = 1;
  for (const Case& c : cases) tables.Order(*tables.orders, key++, "SBER", c.state);
  auto view = View("ORDERS_EQBR");
  COrderStateCellHighlighter rule;
  EXPECT_EQ(Draw(rule, *view, kDrawPrePaint, -1).result, 32u);
  int32_t row = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(Draw(rule, *view, kDrawItemPrePaint, row).result, c.itemResult) << c.state;
    const Answer state = Draw(rule, *view, kDrawSubItemPrePaint, row, 2);
    EXPECT_EQ(state.background, c.stateBackground) << c.state;
    // A coloured state cell answers 2, and a plain one answers 0.
    EXPECT_EQ(state.result, c.stateBackground == kColourWindow ? 0u : 2u) << c.state;
    // Another cell goes back to the default, after a coloured one.
    const Answer other = Draw(rule, *view, kDrawSubItemPrePaint, row, 3, kColourStrongGreen);
    EXPECT_EQ(other.background, kColourWindow) << c.state;
    EXPECT_EQ(other.result, 2u) << c.state;
    // With the window colour passed in there is nothing to undo, so column 3 answers 0.
    EXPECT_EQ(Draw(rule, *view, kDrawSubItemPrePaint, row, 3).result, 0u) << c.state;
    ++row;
  }
}

TEST_F(ColourRules, OrderStateRowColoursTheWholeRow) {
  struct Case {
    int state;
    uint32_t result;
    COLORREF background;
  };
  // Stop-loss states colour the whole row at the item stage and answer 2, and column 2 then
  // answers 0 at the cell stage. State 21 turns strong green here although the cell rule leaves it
  // plain, and state 14 leaves a stop row plain.
  const Case cases[] = {{16, 2, kColourLightGrey}, {20, 2, kColourStrongRed}, {21, 2, kColourStrongGreen},
                        {22, 2, kColourPaleYellow}, {14, 0, kColourWindow}};
  uint32_t key = 1;
  for (const Case& c : cases) tables.Order(*tables.stops, key++, "SBER", c.state);
  auto view = View("STOPLOSS_EQBR");
  COrderStateRowHighlighter rule;
  EXPECT_EQ(Draw(rule, *view, kDrawPrePaint, -1).result, 32u);
  int32_t row = 0;
  for (const Case& c : cases) {
    const Answer item = Draw(rule, *view, kDrawItemPrePaint, row);
    EXPECT_EQ(item.result, c.result) << c.state;
    EXPECT_EQ(item.background, c.background) << c.state;
    EXPECT_EQ(Draw(rule, *view, kDrawSubItemPrePaint, row, 2).result, 0u) << c.state;
    ++row;
  }
}

TEST_F(ColourRules, MarginRuleAsksForCellsAndChangesNothing) {
  // A negative value in column 3 still draws with the defaults. The margin rule answers 32 first
  // and then 0 at both later stages.
  tables.Put(*tables.margin, 1, {{3, CValue(-1.0)}});
  auto view = View("MARGIN");
  CMarginHighlighter rule;
  EXPECT_EQ(Draw(rule, *view, kDrawPrePaint, -1).result, 32u);
  for (uint32_t stage : {kDrawItemPrePaint, kDrawSubItemPrePaint}) {
    const Answer answer = Draw(rule, *view, stage, 0, 3);
    EXPECT_EQ(answer.result, 0u);
    EXPECT_EQ(answer.text, kColourWindowText);
    EXPECT_EQ(answer.background, kColourWindow);
  }
}

TEST_F(ColourRules, PriceChangeByDirectionAndChangedFlag) {
  tables.Quote("SBER", 100.0, 101.0, 100.5);
  // The second quote for the same instrument moves its first price up by 0.01, its second down by
  // 0.1 and its third by 0.0000005. The checks below show that the rule treats the third move as
  // unchanged. The view must hold a single row for the instrument.
  tables.Quote("SBER", 100.01, 100.9, 100.5000005);
  auto view = View("QUOTES_EQBR*");
  ASSERT_EQ(view->GetRowCount(), 1u);
  CPriceChangeHighlighter rule;
  EXPECT_EQ(Draw(rule, *view, kDrawPrePaint, -1).result, 32u);
  // Unlike the position rule, the price rule also answers 32 at the item stage.
  EXPECT_EQ(Draw(rule, *view, kDrawItemPrePaint, 0).result, 32u);
  // Flag set: bid rose, ask fell, last within the epsilon.
  EXPECT_EQ(Draw(rule, *view, kDrawSubItemPrePaint, 0, 4).background, kColourStrongGreen);
  EXPECT_EQ(Draw(rule, *view, kDrawSubItemPrePaint, 0, 5).background, kColourStrongRed);
  EXPECT_EQ(Draw(rule, *view, kDrawSubItemPrePaint, 0, 6).background, kColourWindow);
  // Another column and a row past the end take the default, answering 2.
  const Answer name = Draw(rule, *view, kDrawSubItemPrePaint, 0, 1, kColourStrongRed);
  EXPECT_EQ(name.result, 2u);
  EXPECT_EQ(name.background, kColourWindow);
  // Row 5 lies past the one row the view holds, yet the rule still answers 2, just as for a column
  // it doesn't colour.
  EXPECT_EQ(Draw(rule, *view, kDrawSubItemPrePaint, 5, 4).result, 2u);

  // The same values again clear the changed flag: the colours turn pale.
  tables.Quote("SBER", 100.01, 100.9, 100.5000005);
  // Each column keeps the direction of its last real change, green for the first and red for the
  // second; only the shade follows the changed flag.
  EXPECT_EQ(Draw(rule, *view, kDrawSubItemPrePaint, 0, 4).background, kColourPaleGreen);
  EXPECT_EQ(Draw(rule, *view, kDrawSubItemPrePaint, 0, 5).background, kColourPaleRed);
  EXPECT_EQ(Draw(rule, *view, kDrawSubItemPrePaint, 0, 6).background, kColourWindow);
}

TEST_F(ColourRules, RulesWithoutTheirColumnsAnswerDefault) {
  // Each rule is given a view that lacks what it colours: the price and position rules get the
  // orders view, and the state-cell rule gets the margin view. All three answer 0 at every stage,
  // even though a state of 14 and a negative margin value are present.
  tables.Order(*tables.orders, 1, "SBER", 14);
  tables.Put(*tables.margin, 1, {{3, CValue(-1.0)}});
  auto orders = View("ORDERS_EQBR");
  auto margin = View("MARGIN");
  CPriceChangeHighlighter prices;
  CPositionHighlighter positions;
  COrderStateCellHighlighter cells;
  for (uint32_t stage : {kDrawPrePaint, kDrawItemPrePaint, kDrawSubItemPrePaint}) {
    EXPECT_EQ(Draw(prices, *orders, stage, 0, 3).result, 0u);
    EXPECT_EQ(Draw(positions, *orders, stage, 0, 3).result, 0u);
    EXPECT_EQ(Draw(cells, *margin, stage, 0, 3).result, 0u);
  }
}

TEST_F(ColourRules, EachKindGetsItsRule) {
  // Kinds 11 and 12 share the state-cell rule and kinds 14 and 15 share the state-row rule. (0,
  // 16) gives the margin rule, while (0, 4) and (2, -1) give no rule at all, returned as null.
  EXPECT_NE(dynamic_cast<CPriceChangeHighlighter*>(MakeRowHighlighter(1, -1).get()), nullptr);
  EXPECT_NE(dynamic_cast<CPositionHighlighter*>(MakeRowHighlighter(10, -1).get()), nullptr);
  EXPECT_NE(dynamic_cast<COrderStateCellHighlighter*>(MakeRowHighlighter(11, -1).get()), nullptr);
  EXPECT_NE(dynamic_cast<COrderStateCellHighlighter*>(MakeRowHighlighter(12, -1).get()), nullptr);
  EXPECT_NE(dynamic_cast<COrderStateRowHighlighter*>(MakeRowHighlighter(14, -1).get()), nullptr);
  EXPECT_NE(dynamic_cast<COrderStateRowHighlighter*>(MakeRowHighlighter(15, -1).get()), nullptr);
  EXPECT_NE(dynamic_cast<CMarginHighlighter*>(MakeRowHighlighter(0, 16).get()), nullptr);
  EXPECT_EQ(MakeRowHighlighter(0, 4), nullptr);
  EXPECT_EQ(MakeRowHighlighter(2, -1), nullptr);
}
