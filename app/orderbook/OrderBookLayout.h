#pragma once
// An order book as list rows, without the list: the entries sorted by side
// and price so that the best prices of the two sides meet in the middle, the
// text of every cell, the shading of the price cells (stronger toward the
// middle) and the price format from the instrument's price step. Colours are
// 0x00BBGGRR integers.

#include <cstdint>
#include <string>
#include <vector>

#include "controller/KeyedSubscriptions.h"

using COLORREF_T = uint32_t;

// How one cell is drawn.
struct CBookCellStyle {
  COLORREF_T background;
  bool bold;
  bool operator==(const CBookCellStyle&) const = default;
};

// A price on one side of the book: what a selection in the book stays on,
// since its row moves as levels come and go around it.
struct CBookLevel {
  int side = 0;
  double price = 0.0;
};

class COrderBookLayout {
 public:
  enum EColumn { kBlank = 0, kBuyVolume = 1, kPrice = 2, kSellVolume = 3, kYield = 4, kTime = 5, kColumnCount = 6 };
  static constexpr COLORREF_T kUpperTarget = 0xA0AAFF;
  static constexpr COLORREF_T kLowerTarget = 0x87FF9E;
  // The most decimals a price is shown with.
  static constexpr int kMaxDecimals = 10;
  // Decimals while the price step is not known.
  static constexpr int kUnknownDecimals = 6;

  // Takes the book's entries. True when the row count changed (the list must
  // be told its new size), false when only texts may have changed.
  bool SetEntries(std::vector<COrderBookEntry> entries);
  void Clear();

  // Twice the half: each side gets as many rows as the longer side had at
  // most while the book was not empty.
  int GetRowCount() const { return 2 * m_half; }
  int GetHalf() const { return m_half; }
  int GetSplit() const { return m_split; }
  // The entry a row shows; null for a blank row.
  const COrderBookEntry* EntryAt(int row) const;
  const std::vector<COrderBookEntry>& GetEntries() const { return m_entries; }
  // The level a row shows; false for a blank row.
  bool LevelAt(int row, CBookLevel& level) const;
  // The row that shows the level now; -1 when the book has no such level.
  int RowOf(const CBookLevel& level) const;
  // Where the level stands in the book's order (side, then price), whether
  // the book has it or not: the row of the first level at or after it, one
  // past the last level when none is.
  int PlaceOf(const CBookLevel& level) const;

  // A cell's text: `today` is the local date as "dd.mm.yyyy"; prices are
  // written with `decimals` decimals.
  std::wstring CellText(int row, int column, const std::string& today, int decimals) const;
  // A cell's colours: the price cells shaded toward the middle, the volume
  // cells of each side in the base colour.
  CBookCellStyle CellStyle(int row, int column, COLORREF_T window, COLORREF_T base) const;

  // The decimals of a price step, counted exactly (0.025 gives 3); 0 for a
  // step of 1 or more and for a step that is not a positive number.
  static int PriceDecimals(double step);
  static std::string FormatPrice(double price, int decimals);
  // Each channel of base moved toward target by (n - d) / n.
  static COLORREF_T Shade(COLORREF_T base, COLORREF_T target, int n, int d);

 private:
  std::vector<COrderBookEntry> m_entries;
  int m_half = 0;
  int m_split = 0;
};
