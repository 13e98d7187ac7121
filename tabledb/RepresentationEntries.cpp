#include "tabledb/RepresentationEntries.h"

#include <cmath>
#include <cstring>

#include "foundation/Exception.h"
#include "tabledb/RepresentationListener.h"

namespace KvDb2 {

CRepresentationEntries::COrder::COrder() : tree(CLess{this}) {}

void CRepresentationEntries::COrder::Configure(bool byValue_, VARTYPE sortType_) {
  byValue = byValue_;
  sortType = sortType_;
  numeric = sortType == VT_I4 || sortType == VT_UI4 || sortType == VT_R8 || sortType == VT_DATE ||
            sortType == VT_I8 || sortType == VT_UI8;
  exactTies = sortType == VT_I8 || sortType == VT_UI8;
}

void CRepresentationEntries::COrder::Prepare(CRepresentationEntry& entry) const {
  const VARTYPE type = entry.sortValue.GetType();
  entry.rank = type <= VT_NULL ? type : (type == sortType ? 2 : 3);
  entry.number = entry.rank == 2 && numeric ? entry.sortValue.ToDouble() : 0.0;
}

bool CRepresentationEntries::COrder::ValueLess(const CSlot& a, const CSlot& b) const {
  if (a.rank != b.rank) return a.rank < b.rank;
  if (a.rank < 2) return false;
  if (a.rank == 2 && numeric) {
    // NaN first, in one place, as the values themselves order it.
    const bool nanA = std::isnan(a.number);
    const bool nanB = std::isnan(b.number);
    if (nanA || nanB) return nanA && !nanB;
    if (a.number != b.number) return a.number < b.number;
    return exactTies && a.entry->sortValue < b.entry->sortValue;
  }
  // Texts, and sort forms of rank 3, which are texts owning their characters.
  return std::strcmp(a.entry->sortValue.ToText(), b.entry->sortValue.ToText()) < 0;
}

bool CRepresentationEntries::CLess::operator()(const CSlot& a, const CSlot& b) const {
  if (order->byValue) {
    if (order->ValueLess(a, b)) return true;
    if (order->ValueLess(b, a)) return false;
  }
  if (a.key != b.key) return a.key < b.key;
  return a.tableIndex < b.tableIndex;
}

CRepresentationEntries::CRepresentationEntries() = default;

void CRepresentationEntries::Clear() {
  m_order.tree.clear();
  m_byId.clear();
}

void CRepresentationEntries::Reset(bool byValue, VARTYPE sortType) {
  Clear();
  m_order.Configure(byValue, sortType);
}

CValue CRepresentationEntries::SortForm(const CValue& value, VARTYPE sortType) {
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
  m_order.Prepare(entry);
  try {
    m_order.tree.insert(SlotOf(entry));
  } catch (...) {
    m_byId.erase(it);
    throw;
  }
  return m_order.tree.order_of_key(SlotOf(entry));
}

const CRepresentationEntry* CRepresentationEntries::Find(int64_t key, int32_t tableIndex) const {
  auto it = m_byId.find(CId{key, tableIndex});
  return it == m_byId.end() ? nullptr : &it->second;
}

size_t CRepresentationEntries::IndexOf(const CRepresentationEntry& entry) const {
  return m_order.tree.order_of_key(SlotOf(const_cast<CRepresentationEntry&>(entry)));
}

size_t CRepresentationEntries::Remove(int64_t key, int32_t tableIndex) {
  auto it = m_byId.find(CId{key, tableIndex});
  if (it == m_byId.end()) return kNone;
  const CSlot slot = SlotOf(it->second);
  const size_t index = m_order.tree.order_of_key(slot);
  m_order.tree.erase(slot);
  m_byId.erase(it);
  return index;
}

const CRepresentationEntry& CRepresentationEntries::At(size_t index) const {
  if (index >= m_byId.size())
    throw Win32::CException(L"KvDb2::CRepresentationEntries::At", L"Invalid entry index.");
  return *m_order.tree.find_by_order(index)->entry;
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
  if (!m_order.byValue || entry.sortValue == sortValue)
    return {CEntryChange::kInPlace, IndexOf(entry)};
  // The entry keeps its place in the map; only its place in the order moves.
  m_order.tree.erase(SlotOf(entry));
  entry.sortValue = std::move(sortValue);
  m_order.Prepare(entry);
  try {
    m_order.tree.insert(SlotOf(entry));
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
  for (auto it = m_byId.begin(); it != m_byId.end();) {
    if (it->second.tableIndex == tableIndex) {
      m_order.tree.erase(SlotOf(it->second));
      it = m_byId.erase(it);
    } else {
      ++it;
    }
  }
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
