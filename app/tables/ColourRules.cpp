/*
 * Colour rules that table views call for each stage of custom drawing: the whole paint, then each
 * row, then each cell. Each rule returns flags that say whether to ask for the next level and
 * whether it changed the colours in draw. On its first call a rule looks up its columns by acronym
 * and keeps the result, even when nothing is found, so it stays tied to the layout of the first
 * representation it sees. Errors from the representation or table look-ups are caught, and that
 * stage is drawn the default way. MakeRowHighlighter picks the rule from the view's composite
 * kind.
 */
#include "app/tables/ColourRules.h"

#include "comm/Protocol.h"
#include "foundation/Value.h"
#include "tabledb/BaseTableRepresentation.h"
#include "tabledb/Table.h"

namespace {

constexpr char kCreateOrOpen[] = "I_CREATE_OR_OPEN";
constexpr char kOrderCondition[] = "I_ORDER_CONDITION";
constexpr const char* kPriceAcronyms[3] = {"I_BID", "I_ASK", "I_LAST"};
using namespace KvComm2::OrderState;
using namespace KvComm2::TableType;

// A missing acronym makes the rule inactive for that column; the look-up
// may throw for it.
int32_t FindColumn(KvDb2::CBaseTableRepresentation& representation, const char* acronym) {
  try {
    return representation.GetBaseAcronymIndex(acronym);
  } catch (...) {
    return -1;
  }
}

// Reads the value of the row being drawn (draw.item) in a base column, as an unsigned 32-bit
// number: an order state or the open flag.
uint32_t RowValue(KvDb2::CBaseTableRepresentation& representation, const CCustomDraw& draw, int32_t column) {
  return representation.GetBaseField(static_cast<uint32_t>(draw.item), static_cast<uint32_t>(column)).ToUInt32();
}

// The value of the cell being drawn, through its base column.
CValue CellValue(KvDb2::CBaseTableRepresentation& representation, const CCustomDraw& draw) {
  // Maps the column shown (draw.subItem) to its base column; a cell with no base column gives an
  // empty value.
  const int32_t base = representation.GetBaseColumnIndex(static_cast<uint32_t>(draw.subItem));
  if (base < 0) return CValue();
  return representation.GetBaseField(static_cast<uint32_t>(draw.item), static_cast<uint32_t>(base));
}

}  // namespace

uint32_t CPositionHighlighter::OnCustomDraw(KvDb2::CBaseTableRepresentation& representation, CCustomDraw& draw) {
  // m_looked stops the search from running again, so an acronym that is missing once stays missing
  // for the life of this object.
  if (!m_looked) {
    m_column = FindColumn(representation, kCreateOrOpen);
    m_looked = true;
  }
  // With the column absent, the rule stays out of every stage, including the whole paint, so no
  // row or cell is ever asked for.
  if (m_column < 0) return kDrawDefault;
  try {
    switch (draw.stage) {
      case kDrawPrePaint:
        return kDrawNotifySubItems;
      case kDrawItemPrePaint:
        // Resets for every row, because m_rowText carries over to the cell stage; without this a
        // grey row would leave the rows after it grey.
        m_rowText = m_defaultText;
        if (RowValue(representation, draw, m_column) == 1) {
          draw.text = m_rowText = kColourGrey;
          return kDrawNotifySubItems | kDrawNewColours;
        }
        return kDrawNotifySubItems;
      case kDrawSubItemPrePaint:
        // Each cell starts from its row's text colour, so a grey row stays grey in every cell
        // except one holding a negative number, which takes kColourNegative instead.
        draw.text = m_rowText;
        if (CellValue(representation, draw).ToDouble() < 0.0) {
          draw.text = kColourNegative;
          return kDrawNewColours;
        }
        return kDrawDefault;
      default:
        return kDrawDefault;
    }
  } catch (...) {
    // The cells of the row are still asked for.
    return draw.stage == kDrawItemPrePaint ? kDrawNotifySubItems : kDrawDefault;
  }
}

uint32_t COrderStateCellHighlighter::DefaultBackground(CCustomDraw& draw) const {
  // Reports new colours only when the background has to be put back, and leaves it unchanged when
  // it is already the default.
  if (draw.background == m_defaultBackground) return kDrawDefault;
  draw.background = m_defaultBackground;
  return kDrawNewColours;
}

uint32_t COrderStateCellHighlighter::OnCustomDraw(KvDb2::CBaseTableRepresentation& representation,
                                                  CCustomDraw& draw) {
  if (!m_looked) {
    m_column = FindColumn(representation, kOrderCondition);
    m_looked = true;
  }
  if (m_column < 0) return kDrawDefault;
  try {
    switch (draw.stage) {
      case kDrawPrePaint:
        return kDrawNotifySubItems;
      case kDrawItemPrePaint:
        // Only rows in one of these seven states have their cells asked for; a row in any other
        // state is drawn wholly by default.
        switch (RowValue(representation, draw, m_column)) {
          case kActive: case kExecuted: case kPartlyExecuted: case kWithdrawn: case kAwaitingCondition:
          case kSuspended: case kUnderReview:
            return kDrawNotifySubItems;
          default:
            return kDrawDefault;
        }
      case kDrawSubItemPrePaint: {
        // Cells outside the order-condition column go back to the default background.
        if (representation.GetBaseColumnIndex(static_cast<uint32_t>(draw.subItem)) != m_column)
          return DefaultBackground(draw);
        switch (RowValue(representation, draw, m_column)) {
          // Three states share strong red.
          case kActive: case kAwaitingCondition: case kSuspended:
            draw.background = kColourStrongRed; return kDrawNewColours;
          case kExecuted: draw.background = kColourStrongGreen; return kDrawNewColours;
          case kPartlyExecuted: draw.background = kColourPaleYellow; return kDrawNewColours;
          case kWithdrawn: draw.background = kColourLightGrey; return kDrawNewColours;
          case kUnderReview: draw.background = kColourLightBlue; return kDrawNewColours;
          default: return DefaultBackground(draw);
        }
      }
      default:
        return kDrawDefault;
    }
  } catch (...) {
    return kDrawDefault;
  }
}

uint32_t COrderStateRowHighlighter::OnCustomDraw(KvDb2::CBaseTableRepresentation& representation,
                                                 CCustomDraw& draw) {
  if (!m_looked) {
    m_column = FindColumn(representation, kOrderCondition);
    m_looked = true;
  }
  if (m_column < 0) return kDrawDefault;
  try {
    // Only the row stage is coloured. A background set here covers the whole row, and the cell
    // stage is left to default. kConditionMet and kAwaitingExecution are coloured only by this
    // rule.
    if (draw.stage == kDrawPrePaint) return kDrawNotifySubItems;
    if (draw.stage != kDrawItemPrePaint) return kDrawDefault;
    switch (RowValue(representation, draw, m_column)) {
      case kWithdrawn: draw.background = kColourLightGrey; return kDrawNewColours;
      case kAwaitingCondition: draw.background = kColourStrongRed; return kDrawNewColours;
      case kConditionMet: draw.background = kColourStrongGreen; return kDrawNewColours;
      case kAwaitingExecution: draw.background = kColourPaleYellow; return kDrawNewColours;
      default: return kDrawDefault;
    }
  } catch (...) {
    return kDrawDefault;
  }
}

uint32_t CMarginHighlighter::OnCustomDraw(KvDb2::CBaseTableRepresentation&, CCustomDraw& draw) {
  // The only rule that ignores the representation: it asks for rows and cells and never changes a
  // colour.
  return draw.stage == kDrawPrePaint ? kDrawNotifySubItems : kDrawDefault;
}

uint32_t CPriceChangeHighlighter::OnCustomDraw(KvDb2::CBaseTableRepresentation& representation,
                                               CCustomDraw& draw) {
  if (!m_looked) {
    for (int i = 0; i < 3; ++i) m_columns[i] = FindColumn(representation, kPriceAcronyms[i]);
    m_looked = true;
  }
  // The rule is inactive only when all three acronyms are missing. A single missing one stays -1,
  // and the base >= 0 test stops it from matching.
  if (m_columns[0] < 0 && m_columns[1] < 0 && m_columns[2] < 0) return kDrawDefault;
  try {
    if (draw.stage == kDrawPrePaint || draw.stage == kDrawItemPrePaint) return kDrawNotifySubItems;
    if (draw.stage != kDrawSubItemPrePaint) return kDrawDefault;
    // Every cell starts at the default background and reports new colours, so cells without a
    // price, and cells whose change cannot be read, are drawn with the default.
    draw.background = m_defaultBackground;
    const int32_t base = representation.GetBaseColumnIndex(static_cast<uint32_t>(draw.subItem));
    const bool priced = base >= 0 && (base == m_columns[0] || base == m_columns[1] || base == m_columns[2]);
    // The row index is checked against the representation's row count before the table is asked
    // about it.
    if (!priced || draw.item < 0 || static_cast<uint32_t>(draw.item) >= representation.GetRowCount())
      return kDrawNewColours;
    int64_t key = -1;
    // Maps the representation's row to its underlying table and to the row's key in that table.
    KvDb2::CTable* table = representation.GetTableAndRow(static_cast<uint32_t>(draw.item), nullptr, &key);
    if (table == nullptr) return kDrawNewColours;
    // The table's own column index is found through the base column's acronym, because the base
    // column index need not match the table's column order.
    const std::string& acronym = representation.GetBaseColumn()[static_cast<size_t>(base)].GetAcronym();
    const int32_t column = table->GetColumnIndex(acronym, -1);
    if (column < 0) return kDrawNewColours;
    CValue change, flag;
    // Gives the last change of the field and, in flag, whether the table still marks it as
    // changed.
    table->GetFieldChange(change, key, static_cast<uint32_t>(column), &flag);
    if (change.IsEmpty() || change.IsNull()) return kDrawNewColours;
    const double delta = change.ToDouble();
    const bool changed = flag.ToInt32() != 0;
    // Changes at or under kEpsilon in size leave the default background. Example: delta 0.5 with
    // flag 1 gives strong green, and with flag 0 pale green; delta -0.5 with flag 1 gives strong
    // red; delta 1e-7 gives the default.
    if (delta > kEpsilon) draw.background = changed ? kColourStrongGreen : kColourPaleGreen;
    else if (delta < -kEpsilon) draw.background = changed ? kColourStrongRed : kColourPaleRed;
    return kDrawNewColours;
  } catch (...) {
    return kDrawDefault;
  }
}

std::unique_ptr<CRowHighlighter> MakeRowHighlighter(int32_t compositeKind, int32_t tableType) {
  switch (compositeKind) {
    // Kind 0 means a plain table: only the margin table type gets a rule there.
    case 0:
      if (tableType == kMargin) return std::make_unique<CMarginHighlighter>();
      return nullptr;
    case kQuotes: return std::make_unique<CPriceChangeHighlighter>();
    case kPortfolio: return std::make_unique<CPositionHighlighter>();
    case kOrders: case kTrades: return std::make_unique<COrderStateCellHighlighter>();
    case kStopLosses: case kTakeProfits: return std::make_unique<COrderStateRowHighlighter>();
    default: return nullptr;
  }
}
