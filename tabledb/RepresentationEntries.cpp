#include "tabledb/RepresentationEntries.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
}

int CRepresentationEntries::CompareValues(const CSlot& a, const CSlot& b) const {
  if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
  if (a.rank < 2) return 0;
  if (a.rank == 2 && m_numeric) {
    // NaN first, in one place, as the values themselves order it.
    const bool nanA = std::isnan(a.number);
    const bool nanB = std::isnan(b.number);
    if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? -1 : 1);
    if (a.number != b.number) return a.number < b.number ? -1 : 1;
    if (!m_exactTies) return 0;
    if (a.entry->sortValue < b.entry->sortValue) return -1;
    return b.entry->sortValue < a.entry->sortValue ? 1 : 0;
  }
  // Texts, and sort forms of rank 3, which are texts owning their characters.
  const int order = std::strcmp(a.entry->sortValue.ToText(), b.entry->sortValue.ToText());
  return (order > 0) - (order < 0);
}

inline bool CRepresentationEntries::Less(const CSlot& a, const CSlot& b) const {
  if (m_byValue) {
    // Two plain numbers, the common case, are compared here.
    if (a.rank == 2 && b.rank == 2 && m_numeric && !m_exactTies && !std::isnan(a.number) &&
        !std::isnan(b.number)) {
      if (a.number != b.number) return a.number < b.number;
    } else {
      const int order = CompareValues(a, b);
      if (order != 0) return order < 0;
    }
  }
  if (a.key != b.key) return a.key < b.key;
  return a.tableIndex < b.tableIndex;
}

size_t CRepresentationEntries::LowerBound(const std::vector<CSlot>& slots, const CSlot& slot) const {
  auto less = [this](const CSlot& a, const CSlot& b) { return Less(a, b); };
  return static_cast<size_t>(std::lower_bound(slots.begin(), slots.end(), slot, less) - slots.begin());
}

CRepresentationEntries::CPlace CRepresentationEntries::Find(const CSlot& slot) const {
  // The first block whose last slot is not before this one; past the end,
  // the last block, where a slot after all others goes.
  size_t block = LowerBound(m_lasts, slot);
  if (block == m_blocks.size()) --block;
  return {block, LowerBound(m_blocks[block], slot)};
}

void CRepresentationEntries::FenwickAdd(size_t block, int32_t delta) {
  for (size_t i = block + 1; i < m_fenwick.size(); i += i & (~i + 1)) m_fenwick[i] += delta;
}

void CRepresentationEntries::RebuildBlockIndex() {
  m_lasts.clear();
  m_fenwick.assign(m_blocks.size() + 1, 0);
  for (size_t b = 0; b < m_blocks.size(); ++b) {
    m_lasts.push_back(m_blocks[b].back());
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
    RebuildBlockIndex();
    return 0;
  }
  const CPlace place = Find(slot);
  std::vector<CSlot>& slots = m_blocks[place.block];
  slots.insert(slots.begin() + static_cast<std::ptrdiff_t>(place.offset), slot);
  const size_t index = IndexOfPlace(place);
  if (slots.size() > kBlockMax) {
    std::vector<CSlot> upper(slots.begin() + kBlockMax / 2, slots.end());
    slots.resize(kBlockMax / 2);
    m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(place.block) + 1, std::move(upper));
    RebuildBlockIndex();
  } else {
    m_lasts[place.block] = slots.back();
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
    RebuildBlockIndex();
  } else {
    m_lasts[place.block] = slots.back();
    FenwickAdd(place.block, -1);
  }
  return index;
}

void CRepresentationEntries::RebuildOrder() {
  std::vector<CSlot> all;
  all.reserve(m_byId.size());
  for (auto& [id, entry] : m_byId) all.push_back(SlotOf(entry));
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
  m_fenwick.clear();
  m_byId.clear();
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
  auto [it, added] = m_byId.try_emplace(CId{key, tableIndex});
  CRepresentationEntry& entry = it->second;
  entry.key = key;
  entry.sortValue = std::move(sortValue);
  entry.tableIndex = tableIndex;
  Prepare(entry);
  try {
    return AddSlot(SlotOf(entry));
  } catch (...) {
    m_byId.erase(it);
    throw;
  }
}

const CRepresentationEntry* CRepresentationEntries::Find(int64_t key, int32_t tableIndex) const {
  auto it = m_byId.find(CId{key, tableIndex});
  return it == m_byId.end() ? nullptr : &it->second;
}

size_t CRepresentationEntries::IndexOf(const CRepresentationEntry& entry) const {
  return IndexOfPlace(Find(SlotOf(const_cast<CRepresentationEntry&>(entry))));
}

size_t CRepresentationEntries::Remove(int64_t key, int32_t tableIndex) {
  auto it = m_byId.find(CId{key, tableIndex});
  if (it == m_byId.end()) return kNone;
  const size_t index = RemoveSlot(SlotOf(it->second));
  m_byId.erase(it);
  return index;
}

const CRepresentationEntry& CRepresentationEntries::At(size_t index) const {
  if (index >= m_byId.size())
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
  auto found = m_byId.find(CId{key, tableIndex});
  if (found == m_byId.end()) {
    if (!accepted) return {};
    return {CEntryChange::kInserted, Insert(key, std::move(sortValue), tableIndex)};
  }
  if (!accepted) return {CEntryChange::kRemoved, Remove(key, tableIndex)};
  CRepresentationEntry& entry = found->second;
  if (!m_byValue || entry.sortValue == sortValue) return {CEntryChange::kInPlace, IndexOf(entry)};
  // The entry keeps its place in the map; only its place in the order moves.
  RemoveSlot(SlotOf(entry));
  entry.sortValue = std::move(sortValue);
  Prepare(entry);
  try {
    AddSlot(SlotOf(entry));
  } catch (...) {
    m_byId.erase(found);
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
  std::erase_if(m_byId, [tableIndex](const auto& item) { return item.second.tableIndex == tableIndex; });
  RebuildOrder();
}

void ReportChange(const CEntryChange& change, const CRepresentationEntries& entries,
                  bool ascending, uint32_t& cachedRowIndex, CRepresentationListener* listener,
                  const CRow& row, CTable& table) {
  constexpr uint32_t kNoRow = UINT32_MAX;
  const size_t count = entries.Count();
  switch (change.kind) {
    case CEntryChange::kNone:
      return;
    case CEntryChange::kInserted: {
      const auto position = static_cast<uint32_t>(ascending ? change.index : count - 1 - change.index);
      if (position <= cachedRowIndex) cachedRowIndex = kNoRow;
      if (listener) listener->OnRowInserted(static_cast<int32_t>(position), &row, &table);
      return;
    }
    case CEntryChange::kInPlace: {
      const auto position = static_cast<uint32_t>(ascending ? change.index : count - 1 - change.index);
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
      const auto position = static_cast<uint32_t>(ascending ? change.index : count - change.index);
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
