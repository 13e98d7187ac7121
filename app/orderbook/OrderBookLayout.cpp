/*
 * Turns a book's entries into list rows. Entries are sorted side 0 first, then side 1, each by
 * rising price, and placed so that the side-0 block ends just above row m_half and the side-1
 * block starts at it, with blank rows padding each side out to m_half. Row lookups, cell texts and
 * shading all derive from m_half and m_split, so SetEntries must run before they see new entries.
 * Empty values count as side 0 or price 0.
 */
#include "app/orderbook/OrderBookLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/CodePage1251.h"

namespace {

constexpr int kSecondSide = 1;
constexpr double kSamePrice = 1e-8;

// An empty side counts as side 0, so it sorts and shows with the first side.
int SideOf(const COrderBookEntry& entry) { return entry.m_side.IsEmpty() ? 0 : entry.m_side.ToInt32(); }

double PriceOf(const COrderBookEntry& entry) { return entry.m_price.IsEmpty() ? 0.0 : entry.m_price.ToDouble(); }

// The book's order: the sides one after the other, each by price.
bool Before(int side, double price, int otherSide, double otherPrice) {
  return side != otherSide ? side < otherSide : price < otherPrice;
}

// Copied at once: a value's text lives in one scratch per thread.
std::wstring TextOf(const CValue& value) {
  return value.IsEmpty() ? std::wstring() : Platform::Cp1251ToWide(std::string(value.ToText()));
}

}  // namespace

bool COrderBookLayout::SetEntries(std::vector<COrderBookEntry> entries) {
  const int before = m_half;
  m_entries = std::move(entries);
  // A stable sort keeps the incoming order among entries of equal side and price.
  std::stable_sort(m_entries.begin(), m_entries.end(), [](const COrderBookEntry& a, const COrderBookEntry& b) {
    return Before(SideOf(a), PriceOf(a), SideOf(b), PriceOf(b));
  });
  const int count = static_cast<int>(m_entries.size());
  if (count == 0) {
    m_half = 0;
    m_split = 0;
  } else {
    // The index of the first side-1 entry, which after the sort is the number of side-0 entries;
    // count when there are none.
    m_split = count;
    for (int i = 0; i < count; ++i)
      if (SideOf(m_entries[i]) == kSecondSide) {
        m_split = i;
        break;
      }
    // The half never shrinks while the book has entries, so the middle of the
    // list stays where the user looks.
    m_half = std::max(m_half, std::max(m_split, count - m_split));
  }
  // Example: 3 side-0 and 5 side-1 entries give a split of 3 and a half of max(old, 5); if the
  // half was 4 it becomes 5 and this returns true.
  return m_half != before;
}

void COrderBookLayout::Clear() {
  m_entries.clear();
  m_half = 0;
  m_split = 0;
}

const COrderBookEntry* COrderBookLayout::EntryAt(int row) const {
  const int count = static_cast<int>(m_entries.size());
  // Entries start at row half - split: with half 5, split 3 and eight entries, rows 2..9 hold the
  // entries and rows 0 and 1 are blank.
  const int first = m_half - m_split;
  if (row < first || row >= first + count) return nullptr;
  return &m_entries[static_cast<size_t>(row - first)];
}

bool COrderBookLayout::LevelAt(int row, CBookLevel& level) const {
  const COrderBookEntry* entry = EntryAt(row);
  if (entry == nullptr) return false;
  level = {SideOf(*entry), PriceOf(*entry)};
  return true;
}

int COrderBookLayout::RowOf(const CBookLevel& level) const {
  const int first = m_half - m_split;
  // A linear scan, since prices match within kSamePrice rather than exactly.
  for (size_t i = 0; i < m_entries.size(); ++i) {
    // Prices equal as values are equal, within the tolerance of a value.
    if (SideOf(m_entries[i]) == level.side && std::fabs(PriceOf(m_entries[i]) - level.price) <= kSamePrice)
      return first + static_cast<int>(i);
  }
  return -1;
}

int COrderBookLayout::PlaceOf(const CBookLevel& level) const {
  // A price within a value's tolerance is the level's own, as for RowOf.
  const auto at = std::partition_point(m_entries.begin(), m_entries.end(), [&](const COrderBookEntry& entry) {
    // Lowering the level's price by kSamePrice makes an entry within tolerance count as at or
    // after the level, so the place found is that entry's row.
    return Before(SideOf(entry), PriceOf(entry), level.side, level.price - kSamePrice);
  });
  return m_half - m_split + static_cast<int>(at - m_entries.begin());
}

std::wstring COrderBookLayout::CellText(int row, int column, const std::string& today, int decimals) const {
  const COrderBookEntry* entry = EntryAt(row);
  if (entry == nullptr) return {};
  switch (column) {
    case kBuyVolume:
      // Buy volume shows only on side-0 rows, sell volume only on side-1 rows.
      return SideOf(*entry) == 0 ? TextOf(entry->m_volume) : std::wstring();
    case kPrice:
      return Platform::Cp1251ToWide(FormatPrice(PriceOf(*entry), decimals));
    case kSellVolume:
      return SideOf(*entry) == kSecondSide ? TextOf(entry->m_volume) : std::wstring();
    case kYield:
      return TextOf(entry->m_yield);
    case kTime: {
      // An entry of an earlier day shows its date, today's its time.
      const std::wstring date = TextOf(entry->m_date);
      // An empty date also falls back to the time.
      return !date.empty() && date != Platform::Cp1251ToWide(today) ? date : TextOf(entry->m_time);
    }
    default:
      return {};
  }
}

CBookCellStyle COrderBookLayout::CellStyle(int row, int column, COLORREF_T window, COLORREF_T base) const {
  CBookCellStyle style{window, false};
  if (EntryAt(row) == nullptr) return style;
  const int count = static_cast<int>(m_entries.size());
  // upper covers the side-0 rows and lower the side-1 rows.
  const bool upper = row >= m_half - m_split && row < m_half;
  const bool lower = row >= m_half && row < m_half - m_split + count;
  if ((column == kBuyVolume && upper) || (column == kSellVolume && lower)) style.background = base;
  if (column == kPrice && (upper || lower)) {
    style.bold = true;
    // d counts rows away from the middle: the side-0 row just above m_half has d 0 and gets the
    // full target colour; with a split of 4 the top side-0 row has d 3 and moves a quarter of the
    // way.
    style.background = upper ? Shade(base, kUpperTarget, m_split, m_half - row - 1)
                             : Shade(base, kLowerTarget, count - m_split, row - m_half);
  }
  return style;
}

COLORREF_T COrderBookLayout::Shade(COLORREF_T base, COLORREF_T target, int n, int d) {
  // n is 0 for an empty side; returning base avoids dividing by zero.
  if (n <= 0) return base;
  COLORREF_T shaded = 0;
  // Shifts 0, 8 and 16 take the red, green and blue bytes of 0x00BBGGRR; the top byte stays 0.
  for (int shift = 0; shift <= 16; shift += 8) {
    const int from = static_cast<int>((base >> shift) & 0xFF);
    const int to = static_cast<int>((target >> shift) & 0xFF);
    // Integer arithmetic: going from 0 toward 255 with n 4 and d 1 gives 0 + 255 * 3 / 4 = 191.
    const int channel = std::clamp(from + (to - from) * (n - d) / n, 0, 255);
    shaded |= static_cast<COLORREF_T>(channel) << shift;
  }
  return shaded;
}

int COrderBookLayout::PriceDecimals(double step) {
  // A NaN or negative step fails the step > 0 test.
  if (!(step > 0.0) || step >= 1.0) return 0;
  double scaled = step;
  // Trace for 0.025: 0.025, 0.25 and 2.5 are not whole numbers, then 25 is at decimals 3, so it
  // returns 3.
  for (int decimals = 0; decimals < kMaxDecimals; ++decimals) {
    // Steps are written in decimal; the binary double is near, not equal.
    if (std::round(scaled) >= 1.0 && std::fabs(scaled - std::round(scaled)) <= 1e-9 * scaled) return decimals;
    scaled *= 10.0;
  }
  return kMaxDecimals;
}

std::string COrderBookLayout::FormatPrice(double price, int decimals) {
  char text[400];
  // Decimals are clamped to 0..10, so the 400-byte buffer only needs room for the integer digits
  // of the largest double plus sign, point and ten decimals.
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, kMaxDecimals), price);
  return text;
}
