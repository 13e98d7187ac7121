#pragma once
// The five colour rules of the table views: portfolio positions, order
// states per cell (orders, trades) and per row (stop-losses, take-profits),
// the margin table and the direction of the last price change (quotes).
// Each finds its columns by acronym on first use and keeps them.

#include <cstdint>
#include <memory>

#include "app/tables/RowHighlighter.h"

// A row whose "I_CREATE_OR_OPEN" is 1 is grey; negative numbers are red.
class CPositionHighlighter : public CRowHighlighter {
 public:
  explicit CPositionHighlighter(COLORREF defaultText = kColourWindowText) : m_defaultText(defaultText) {}
  uint32_t OnCustomDraw(KvDb2::CBaseTableRepresentation& representation, CCustomDraw& draw) override;

 private:
  int32_t m_column = -1;
  bool m_looked = false;
  COLORREF m_defaultText;
  // Carries from a row's stage to its cells.
  COLORREF m_rowText = kColourWindowText;
};

// The "I_ORDER_CONDITION" cell takes the state's colour.
class COrderStateCellHighlighter : public CRowHighlighter {
 public:
  explicit COrderStateCellHighlighter(COLORREF defaultBackground = kColourWindow)
      : m_defaultBackground(defaultBackground) {}
  uint32_t OnCustomDraw(KvDb2::CBaseTableRepresentation& representation, CCustomDraw& draw) override;

 private:
  uint32_t DefaultBackground(CCustomDraw& draw) const;

  int32_t m_column = -1;
  bool m_looked = false;
  COLORREF m_defaultBackground;
};

// The whole row takes the colour of its "I_ORDER_CONDITION".
class COrderStateRowHighlighter : public CRowHighlighter {
 public:
  uint32_t OnCustomDraw(KvDb2::CBaseTableRepresentation& representation, CCustomDraw& draw) override;

 private:
  int32_t m_column = -1;
  bool m_looked = false;
};

// Asks for every cell and changes nothing.
class CMarginHighlighter : public CRowHighlighter {
 public:
  uint32_t OnCustomDraw(KvDb2::CBaseTableRepresentation& representation, CCustomDraw& draw) override;
};

// "I_BID", "I_ASK" and "I_LAST" cells show the direction of their last
// change: strong while the table's changed flag is set, pale after.
class CPriceChangeHighlighter : public CRowHighlighter {
 public:
  explicit CPriceChangeHighlighter(COLORREF defaultBackground = kColourWindow)
      : m_defaultBackground(defaultBackground) {}
  uint32_t OnCustomDraw(KvDb2::CBaseTableRepresentation& representation, CCustomDraw& draw) override;

  // Below this a change counts as none.
  static constexpr double kEpsilon = 1e-6;

 private:
  int32_t m_columns[3] = {-1, -1, -1};
  bool m_looked = false;
  COLORREF m_defaultBackground;
};

// The rule a table view of a composite kind uses (plain tables: kind 0 and
// their catalog type); null when the kind has none.
std::unique_ptr<CRowHighlighter> MakeRowHighlighter(int32_t compositeKind, int32_t tableType);
