#include "app/orderbook/OrderBookLayout.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

COrderBookEntry Entry(int side, double price, unsigned volume, const char* date = "01.02.2026",
                      const char* time = "10:00:00") {
  COrderBookEntry entry;
  entry.m_side = CValue(side);
  entry.m_price = CValue(price);
  entry.m_volume = CValue(volume);
  entry.m_date = CValue(date);
  entry.m_time = CValue(time);
  entry.m_yield = CValue(0.0);
  return entry;
}

// 3 entries of side 0 and 5 of side 1, in no order.
std::vector<COrderBookEntry> ThreeAndFive() {
  return {Entry(1, 105, 15), Entry(0, 99, 9), Entry(1, 101, 11), Entry(0, 97, 7), Entry(1, 104, 14),
          Entry(0, 98, 8),   Entry(1, 102, 12), Entry(1, 103, 13)};
}

TEST(OrderBookLayout, BestPricesOfTheTwoSidesMeetInTheMiddle) {
  COrderBookLayout layout;
  EXPECT_TRUE(layout.SetEntries(ThreeAndFive()));
  EXPECT_EQ(layout.GetHalf(), 5);
  EXPECT_EQ(layout.GetRowCount(), 10);
  const wchar_t* prices[] = {L"", L"", L"97.00", L"98.00", L"99.00", L"101.00", L"102.00", L"103.00", L"104.00", L"105.00"};
  const wchar_t* buys[] = {L"", L"", L"7", L"8", L"9", L"", L"", L"", L"", L""};
  const wchar_t* sells[] = {L"", L"", L"", L"", L"", L"11", L"12", L"13", L"14", L"15"};
  for (int row = 0; row < 10; ++row) {
    EXPECT_EQ(layout.CellText(row, COrderBookLayout::kPrice, "01.02.2026", 2), prices[row]) << row;
    EXPECT_EQ(layout.CellText(row, COrderBookLayout::kBuyVolume, "01.02.2026", 2), buys[row]) << row;
    EXPECT_EQ(layout.CellText(row, COrderBookLayout::kSellVolume, "01.02.2026", 2), sells[row]) << row;
  }
  EXPECT_EQ(layout.EntryAt(1), nullptr);
  ASSERT_NE(layout.EntryAt(4), nullptr);
  EXPECT_EQ(layout.EntryAt(4)->m_price.ToDouble(), 99.0);
}

TEST(OrderBookLayout, TheHalfKeepsItsSizeUntilTheBookEmpties) {
  COrderBookLayout layout;
  layout.SetEntries(ThreeAndFive());
  // Only the texts change: the list keeps its row count.
  EXPECT_FALSE(layout.SetEntries({Entry(0, 99, 1), Entry(1, 101, 1)}));
  EXPECT_EQ(layout.GetHalf(), 5);
  EXPECT_EQ(layout.CellText(4, COrderBookLayout::kPrice, "", 0), L"99");
  EXPECT_EQ(layout.CellText(5, COrderBookLayout::kPrice, "", 0), L"101");
  EXPECT_EQ(layout.CellText(3, COrderBookLayout::kPrice, "", 0), L"");
  EXPECT_TRUE(layout.SetEntries({}));
  EXPECT_EQ(layout.GetRowCount(), 0);
  // One side only: its entries end at the middle.
  layout.SetEntries({Entry(0, 99, 1), Entry(0, 98, 1)});
  EXPECT_EQ(layout.GetHalf(), 2);
  EXPECT_EQ(layout.CellText(1, COrderBookLayout::kPrice, "", 0), L"99");
  EXPECT_EQ(layout.CellText(2, COrderBookLayout::kPrice, "", 0), L"");
}

TEST(OrderBookLayout, PriceCellsShadeTowardTheMiddleAndVolumesOfEachSideTakeTheBase) {
  const COLORREF_T window = 0xFFFFFF;
  const COLORREF_T base = 0xD0D0D0;
  COrderBookLayout layout;
  layout.SetEntries(ThreeAndFive());
  // Next to the middle the full target; away from it toward the base by (n - d) / n.
  EXPECT_EQ(layout.CellStyle(4, COrderBookLayout::kPrice, window, base), (CBookCellStyle{0xA0AAFF, true}));
  EXPECT_EQ(layout.CellStyle(5, COrderBookLayout::kPrice, window, base), (CBookCellStyle{0x87FF9E, true}));
  // Upper, n = 3, d = 2: each channel base + (target - base) / 3.
  EXPECT_EQ(layout.CellStyle(2, COrderBookLayout::kPrice, window, base), (CBookCellStyle{0xC0C4DF, true}));
  // Lower, n = 5, d = 4: base + (target - base) / 5, toward zero.
  EXPECT_EQ(layout.CellStyle(9, COrderBookLayout::kPrice, window, base), (CBookCellStyle{0xC2D9C6, true}));
  EXPECT_EQ(layout.CellStyle(3, COrderBookLayout::kBuyVolume, window, base), (CBookCellStyle{base, false}));
  EXPECT_EQ(layout.CellStyle(3, COrderBookLayout::kSellVolume, window, base), (CBookCellStyle{window, false}));
  EXPECT_EQ(layout.CellStyle(6, COrderBookLayout::kSellVolume, window, base), (CBookCellStyle{base, false}));
  EXPECT_EQ(layout.CellStyle(6, COrderBookLayout::kTime, window, base), (CBookCellStyle{window, false}));
  EXPECT_EQ(layout.CellStyle(0, COrderBookLayout::kPrice, window, base), (CBookCellStyle{window, false}));
}

TEST(OrderBookLayout, AnEntryOfTodayShowsItsTimeAndAnEarlierOneItsDate) {
  COrderBookLayout layout;
  layout.SetEntries({Entry(0, 99, 1, "12.12.2026", "18:01:02"), Entry(1, 101, 1, "11.12.2026", "17:00:00")});
  EXPECT_EQ(layout.CellText(0, COrderBookLayout::kTime, "12.12.2026", 2), L"18:01:02");
  EXPECT_EQ(layout.CellText(1, COrderBookLayout::kTime, "12.12.2026", 2), L"11.12.2026");
}

TEST(OrderBookLayout, PriceDecimalsFollowTheStepExactly) {
  const struct {
    double step;
    int decimals;
  } cases[] = {{0.01, 2}, {0.025, 3}, {0.5, 1}, {0.001, 3}, {0.0001, 4}, {1.0, 0}, {10.0, 0},
               {0.0, 0},  {-0.1, 0},  {1e-12, 10}, {0.1 + 0.2, 1}};
  for (const auto& c : cases) EXPECT_EQ(COrderBookLayout::PriceDecimals(c.step), c.decimals) << c.step;
  EXPECT_EQ(COrderBookLayout::PriceDecimals(std::nan("")), 0);
  EXPECT_EQ(COrderBookLayout::FormatPrice(250.15, 2), "250.15");
  EXPECT_EQ(COrderBookLayout::FormatPrice(60.155, 3), "60.155");
  // Bounded whatever the price and decimals.
  EXPECT_EQ(COrderBookLayout::FormatPrice(1e300, 40).size(), 301u + 1u + 10u);
}

}  // namespace

// A level is a price on one side: found at its row as the book grows and
// shrinks around it, and not at all once it is gone or on the other side.
TEST(OrderBookLayout, ALevelIsFoundAtItsRowWhereverTheBookPutsIt) {
  COrderBookLayout layout;
  layout.SetEntries(ThreeAndFive());
  CBookLevel level;
  EXPECT_FALSE(layout.LevelAt(1, level));  // blank
  ASSERT_TRUE(layout.LevelAt(3, level));
  EXPECT_EQ(level.side, 0);
  EXPECT_EQ(level.price, 98.0);
  struct Step {
    std::vector<COrderBookEntry> entries;
    int row;
  };
  const Step steps[] = {
      {ThreeAndFive(), 3},
      // More buy prices around it: the half grows to 6, the level is third.
      {{Entry(0, 100, 1), Entry(0, 99.5, 1), Entry(0, 99, 1), Entry(0, 98, 1), Entry(0, 97, 1), Entry(0, 96, 1),
        Entry(1, 101, 1)},
       2},
      {{Entry(0, 98.000000001, 5), Entry(1, 101, 1)}, 5},  // the same price within a value's tolerance
      {{Entry(0, 97, 1), Entry(1, 98, 1)}, -1},             // only the other side has it
      {{}, -1},
  };
  for (const Step& step : steps) {
    layout.SetEntries(step.entries);
    EXPECT_EQ(layout.RowOf(level), step.row) << step.entries.size();
  }
}
