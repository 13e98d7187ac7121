#include "tabledb/RepresentationEntries.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>

#include "foundation/Exception.h"
#include "tabledb/RepresentationListener.h"

namespace KvDb2 {

namespace {

// A block splits in two halves past this size; small enough that a search
// and a shift inside it stay within a few cache lines.
constexpr size_t kBlockMax = 128;

}  // namespace

void CRepresentationEntries::Configure(bool byValue, VARTYPE sortType) {
  m_byValue = byValue;
  m_sortType = sortType;
  m_numeric = sortType == VT_I4 || sortType == VT_UI4 || sortType == VT_R8 || sortType == VT_DATE ||
              sortType == VT_I8 || sortType == VT_UI8;
  m_exactTies = sortType == VT_I8 || sortType == VT_UI8;
}

void CRepresentationEntries::Prepare(CRepresentationEntry& entry) const {
  const VARTYPE type = entry.sortValue.GetType();
  entry.rank = type <= VT_NULL ? type : (type == m_sortType ? 2 : 3);
  entry.number = entry.rank == 2 && m_numeric ? entry.sortValue.ToDouble() : 0.0;
  entry.order = 0;
  entry.detail = false;
  if (!m_byValue) return;
  // Empty 0, null 1, NaN 2, texts of the column's type 3, numbers by their
  // bits made monotonic (all above 3), texts of other types last.
  if (entry.rank < 2) {
    entry.order = static_cast<uint64_t>(entry.rank);
  } else if (entry.rank == 3) {
    entry.order = UINT64_MAX;
    entry.detail = true;
  } else if (!m_numeric) {
    entry.order = 3;
    entry.detail = true;
  } else if (std::isnan(entry.number)) {
    entry.order = 2;
  } else {
    // -0 and 0 are one value.
    const uint64_t bits = std::bit_cast<uint64_t>(entry.number == 0.0 ? 0.0 : entry.number);
    constexpr uint64_t kSign = 1ull << 63;
    entry.order = (bits & kSign) != 0 ? ~bits : bits | kSign;
    entry.detail = m_exactTies;
  }
}

int CRepresentationEntries::CompareValues(const CRepresentationEntry& a,
                                          const CRepresentationEntry& b) const {
  if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
  if (a.rank < 2) return 0;
  if (a.rank == 2 && m_numeric) {
    // NaN first, in one place, as the values themselves order it.
    const bool nanA = std::isnan(a.number);
    const bool nanB = std::isnan(b.number);
    if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? -1 : 1);
    if (a.number != b.number) return a.number < b.number ? -1 : 1;
    if (!m_exactTies) return 0;
    if (a.sortValue < b.sortValue) return -1;
    return b.sortValue < a.sortValue ? 1 : 0;
  }
  // Texts, and sort forms of rank 3, which are texts owning their characters.
  const int order = std::strcmp(a.sortValue.ToText(), b.sortValue.ToText());
  return (order > 0) - (order < 0);
}

bool CRepresentationEntries::LessInDetail(const CSlot& a, const CSlot& b) const {
  const int order = CompareValues(*a.entry, *b.entry);
  if (order != 0) return order < 0;
  if (a.key != b.key) return a.key < b.key;
  return a.tableIndex < b.tableIndex;
}

namespace {

// The order of two slots that need no look at their values: by order, key
// and table, computed without branches.
template <class Slot>
inline bool PlainLess(const Slot& a, const Slot& b) {
  return (a.order < b.order) |
         ((a.order == b.order) & ((a.key < b.key) | ((a.key == b.key) & (a.tableIndex < b.tableIndex))));
}

// Halves the range without a branch on the outcome of each comparison: a
// search over random values would mispredict half of them.
template <class Slot, class LessThan>
inline size_t BranchlessLowerBound(const Slot* first, size_t count, const Slot& slot, LessThan less) {
  if (count == 0) return 0;
  const Slot* base = first;
  while (count > 1) {
    const size_t half = count / 2;
    // Both places the next step may read, fetched while this one compares.
    const size_t next = (count - half) / 2;
    __builtin_prefetch(base + next);
    __builtin_prefetch(base + half + next);
    // A mask, not a choice: the compiler would turn a choice back into a jump.
    base += half & (size_t{0} - static_cast<size_t>(less(base[half], slot)));
    count -= half;
  }
  return static_cast<size_t>(base - first) + (less(*base, slot) ? 1 : 0);
}

}  // namespace

inline bool CRepresentationEntries::Less(const CSlot& a, const CSlot& b) const {
  if (a.order == b.order && a.detail != 0) return LessInDetail(a, b);
  return PlainLess(a, b);
}

size_t CRepresentationEntries::LowerBound(const CSlot* slots, size_t count, const CSlot& slot) const {
  // Slots of one order are all of one kind: a slot without detail is never
  // equal in order to one with detail.
  if (slot.detail == 0)
    return BranchlessLowerBound(slots, count, slot, [](const CSlot& a, const CSlot& b) { return PlainLess(a, b); });
  return BranchlessLowerBound(slots, count, slot, [this](const CSlot& a, const CSlot& b) { return Less(a, b); });
}

size_t CRepresentationEntries::FindBlock(const CSlot& slot) const {
  // By the blocks' last orders alone, plain numbers whose comparison is
  // short; whole last slots are compared only along the blocks whose last
  // order is this one's.
  const uint64_t* orders = m_lastOrders.data();
  const size_t count = m_lastOrders.size();
  const size_t first = BranchlessLowerBound(orders, count, slot.order, std::less<uint64_t>());
  if (first == count || orders[first] != slot.order) return first;
  const size_t end =
      first + BranchlessLowerBound(orders + first, count - first, slot.order, std::less_equal<uint64_t>());
  return first + LowerBound(m_lasts.data() + first, end - first, slot);
}

CRepresentationEntries::CPlace CRepresentationEntries::Find(const CSlot& slot) const {
  // The first block whose last slot is not before this one; past the end,
  // the last block, where a slot after all others goes.
  size_t block = FindBlock(slot);
  if (block == m_blocks.size()) --block;
  const std::vector<CSlot>& slots = m_blocks[block];
  return {block, LowerBound(slots.data(), slots.size(), slot)};
}

void CRepresentationEntries::SetLast(size_t block) {
  m_lasts[block] = m_blocks[block].back();
  m_lastOrders[block] = m_lasts[block].order;
}

void CRepresentationEntries::FenwickAdd(size_t block, int32_t delta) {
  for (size_t i = block + 1; i < m_fenwick.size(); i += i & (~i + 1)) m_fenwick[i] += delta;
}

void CRepresentationEntries::RebuildBlockIndex() {
  m_lasts.clear();
  m_lastOrders.clear();
  for (const std::vector<CSlot>& block : m_blocks) {
    m_lasts.push_back(block.back());
    m_lastOrders.push_back(block.back().order);
  }
  RebuildFenwick();
}

void CRepresentationEntries::RebuildFenwick() {
  // From the block sizes alone, which lie side by side in the block vector:
  // no block's slots are read.
  // Resized, not assigned, so that its memory grows by doubling and a
  // split seldom allocates.
  m_fenwick.resize(m_blocks.size() + 1);
  std::fill(m_fenwick.begin(), m_fenwick.end(), 0);
  for (size_t b = 0; b < m_blocks.size(); ++b) {
    m_fenwick[b + 1] += static_cast<int32_t>(m_blocks[b].size());
    const size_t parent = (b + 1) + ((b + 1) & (~(b + 1) + 1));
    if (parent < m_fenwick.size()) m_fenwick[parent] += m_fenwick[b + 1];
  }
}

size_t CRepresentationEntries::IndexOfPlace(const CPlace& place) const {
  size_t index = place.offset;
  for (size_t i = place.block; i > 0; i -= i & (~i + 1)) index += static_cast<size_t>(m_fenwick[i]);
  return index;
}

size_t CRepresentationEntries::AddSlot(const CSlot& slot) {
  if (m_blocks.empty()) {
    m_blocks.push_back({slot});
    m_lasts.assign(1, slot);
    m_lastOrders.assign(1, slot.order);
    RebuildFenwick();
    return 0;
  }
  const CPlace place = Find(slot);
  std::vector<CSlot>& slots = m_blocks[place.block];
  slots.insert(slots.begin() + static_cast<std::ptrdiff_t>(place.offset), slot);
  const size_t index = IndexOfPlace(place);
  if (slots.size() > kBlockMax) {
    std::vector<CSlot> upper(slots.begin() + kBlockMax / 2, slots.end());
    slots.resize(kBlockMax / 2);
    // Only the two halves' last slots change; the other blocks are not read.
    SetLast(place.block);
    m_lasts.insert(m_lasts.begin() + static_cast<std::ptrdiff_t>(place.block) + 1, upper.back());
    m_lastOrders.insert(m_lastOrders.begin() + static_cast<std::ptrdiff_t>(place.block) + 1, upper.back().order);
    m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(place.block) + 1, std::move(upper));
    RebuildFenwick();
  } else {
    SetLast(place.block);
    FenwickAdd(place.block, 1);
  }
  return index;
}

size_t CRepresentationEntries::RemoveSlot(const CSlot& slot) {
  const CPlace place = Find(slot);
  std::vector<CSlot>& slots = m_blocks[place.block];
  if (place.offset >= slots.size() || slots[place.offset].entry != slot.entry)
    throw Win32::CException(L"KvDb2::CRepresentationEntries::RemoveSlot", L"Entry out of order.");
  const size_t index = IndexOfPlace(place);
  slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(place.offset));
  if (slots.empty()) {
    m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(place.block));
    m_lasts.erase(m_lasts.begin() + static_cast<std::ptrdiff_t>(place.block));
    m_lastOrders.erase(m_lastOrders.begin() + static_cast<std::ptrdiff_t>(place.block));
    RebuildFenwick();
  } else {
    SetLast(place.block);
    FenwickAdd(place.block, -1);
  }
  return index;
}

void CRepresentationEntries::RebuildOrder() {
  std::vector<CSlot> all;
  all.reserve(m_byId.Size());
  m_byId.ForEach([&](CRepresentationEntry& entry) { all.push_back(SlotOf(entry)); });
  std::sort(all.begin(), all.end(), [this](const CSlot& a, const CSlot& b) { return Less(a, b); });
  m_blocks.clear();
  for (size_t first = 0; first < all.size(); first += kBlockMax / 2) {
    const size_t last = std::min(all.size(), first + kBlockMax / 2);
    m_blocks.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(first),
                          all.begin() + static_cast<std::ptrdiff_t>(last));
  }
  RebuildBlockIndex();
}

void CRepresentationEntries::Clear() {
  m_blocks.clear();
  m_lasts.clear();
  m_lastOrders.clear();
  m_fenwick.clear();
  m_byId.Clear();
}

void CRepresentationEntries::Reset(bool byValue, VARTYPE sortType) {
  Clear();
  Configure(byValue, sortType);
}

CValue CRepresentationEntries::SortForm(CValue value, VARTYPE sortType) {
  const VARTYPE type = value.GetType();
  if (type <= VT_NULL || type == sortType || type == VT_BSTR) return value;
  return CValue(value.ToText());
}

size_t CRepresentationEntries::Insert(int64_t key, CValue sortValue, int32_t tableIndex) {
  Remove(key, tableIndex);
  CRepresentationEntry& entry = m_byId.Add(key, tableIndex);
  entry.sortValue = std::move(sortValue);
  entry.tableIndex = tableIndex;
  Prepare(entry);
  try {
    return AddSlot(SlotOf(entry));
  } catch (...) {
    m_byId.Erase(entry);
    throw;
  }
}

const CRepresentationEntry* CRepresentationEntries::Find(int64_t key, int32_t tableIndex) const {
  return m_byId.Find(key, tableIndex);
}

size_t CRepresentationEntries::IndexOf(const CRepresentationEntry& entry) const {
  return IndexOfPlace(Find(SlotOf(const_cast<CRepresentationEntry&>(entry))));
}

size_t CRepresentationEntries::Remove(int64_t key, int32_t tableIndex) {
  CRepresentationEntry* entry = m_byId.Find(key, tableIndex);
  if (!entry) return kNone;
  const size_t index = RemoveSlot(SlotOf(*entry));
  m_byId.Erase(*entry);
  return index;
}

const CRepresentationEntry& CRepresentationEntries::At(size_t index) const {
  if (index >= m_byId.Size())
    throw Win32::CException(L"KvDb2::CRepresentationEntries::At", L"Invalid entry index.");
  // Down the Fenwick tree to the block holding the index.
  size_t block = 0;
  size_t rest = index;
  size_t step = 1;
  while (step * 2 < m_fenwick.size()) step *= 2;
  for (; step > 0; step /= 2) {
    const size_t next = block + step;
    if (next < m_fenwick.size() && static_cast<size_t>(m_fenwick[next]) <= rest) {
      block = next;
      rest -= static_cast<size_t>(m_fenwick[next]);
    }
  }
  return *m_blocks[block][rest].entry;
}

CEntryChange CRepresentationEntries::Apply(int64_t key, int32_t tableIndex, bool accepted,
                                           CValue sortValue) {
  CRepresentationEntry* found = m_byId.Find(key, tableIndex);
  if (!found) {
    if (!accepted) return {};
    return {CEntryChange::kInserted, Insert(key, std::move(sortValue), tableIndex)};
  }
  if (!accepted) return {CEntryChange::kRemoved, Remove(key, tableIndex)};
  CRepresentationEntry& entry = *found;
  if (!m_byValue || entry.sortValue == sortValue) return {CEntryChange::kInPlace, IndexOf(entry)};
  // The entry keeps its place in the map; only its place in the order moves.
  RemoveSlot(SlotOf(entry));
  entry.sortValue = std::move(sortValue);
  Prepare(entry);
  try {
    AddSlot(SlotOf(entry));
  } catch (...) {
    m_byId.Erase(entry);
    throw;
  }
  return {CEntryChange::kMoved, 0};
}

CEntryChange CRepresentationEntries::Delete(int64_t key, int32_t tableIndex) {
  const size_t index = Remove(key, tableIndex);
  if (index == kNone) return {};
  return {CEntryChange::kDeleted, index};
}

void CRepresentationEntries::RemoveTable(int32_t tableIndex) {
  std::vector<const CRepresentationEntry*> leaving;
  std::as_const(m_byId).ForEach([&](const CRepresentationEntry& entry) {
    if (entry.tableIndex == tableIndex) leaving.push_back(&entry);
  });
  for (const CRepresentationEntry* entry : leaving) m_byId.Erase(*entry);
  RebuildOrder();
}

void ReportChange(const CEntryChange& change, const CRepresentationEntries& entries,
                  bool ascending, uint32_t& cachedRowIndex, CRepresentationListener* listener,
                  const CRow& row, CTable& table) {
  constexpr uint32_t kNoRow = UINT32_MAX;
  switch (change.kind) {
    case CEntryChange::kNone:
      return;
    case CEntryChange::kInserted: {
      const auto position = static_cast<uint32_t>(entries.Displayed(change.index, ascending));
      if (position <= cachedRowIndex) cachedRowIndex = kNoRow;
      if (listener) listener->OnRowInserted(static_cast<int32_t>(position), &row, &table);
      return;
    }
    case CEntryChange::kInPlace: {
      const auto position = static_cast<uint32_t>(entries.Displayed(change.index, ascending));
      cachedRowIndex = kNoRow;
      if (listener) listener->OnRowUpdated(static_cast<int32_t>(position), &row, &table);
      return;
    }
    case CEntryChange::kMoved:
    case CEntryChange::kRemoved:
      cachedRowIndex = kNoRow;
      if (listener) listener->OnRowUpdated(CRepresentationListener::kRedrawAll, &row, &table);
      return;
    case CEntryChange::kDeleted: {
      // Display position among the entries as they were before the removal.
      const auto position = static_cast<uint32_t>(ascending ? change.index : entries.Count() - change.index);
      if (position == cachedRowIndex)
        cachedRowIndex = kNoRow;
      else if (cachedRowIndex != kNoRow && position < cachedRowIndex)
        --cachedRowIndex;
      if (listener) listener->OnRowDeleted(static_cast<int32_t>(position), &row, &table);
      return;
    }
  }
}

}  // namespace KvDb2
