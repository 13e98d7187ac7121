#include "tabledb/RepresentationEntries.h"

#include <cstring>

#include "foundation/Exception.h"
#include "tabledb/RepresentationListener.h"

namespace KvDb2 {

CRepresentationEntries::COrder::COrder() : tree(CLess{this}) {}

int CRepresentationEntries::COrder::Rank(const CValue& value) const {
  const VARTYPE type = value.GetType();
  if (type <= VT_NULL) return type;
  return type == sortType ? 2 : 3;
}

bool CRepresentationEntries::COrder::ValueLess(const CValue& a, const CValue& b) const {
  const int rankA = Rank(a);
  const int rankB = Rank(b);
  if (rankA != rankB) return rankA < rankB;
  if (rankA == 2) return a < b;
  // Sort forms of rank 3 are texts, which own their characters.
  if (rankA == 3) return std::strcmp(a.ToText(), b.ToText()) < 0;
  return false;
}

bool CRepresentationEntries::CLess::operator()(const CRepresentationEntry* a,
                                                const CRepresentationEntry* b) const {
  if (order->byValue) {
    if (order->ValueLess(a->sortValue, b->sortValue)) return true;
    if (order->ValueLess(b->sortValue, a->sortValue)) return false;
  }
  if (a->key != b->key) return a->key < b->key;
  return a->tableIndex < b->tableIndex;
}

CRepresentationEntries::CRepresentationEntries() = default;

void CRepresentationEntries::Clear() {
  m_order.tree.clear();
  m_byId.clear();
}

void CRepresentationEntries::Reset(bool byValue, VARTYPE sortType) {
  Clear();
  m_order.byValue = byValue;
  m_order.sortType = sortType;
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
  try {
    m_order.tree.insert(&entry);
  } catch (...) {
    m_byId.erase(it);
    throw;
  }
  return m_order.tree.order_of_key(&entry);
}

const CRepresentationEntry* CRepresentationEntries::Find(int64_t key, int32_t tableIndex) const {
  auto it = m_byId.find(CId{key, tableIndex});
  return it == m_byId.end() ? nullptr : &it->second;
}

size_t CRepresentationEntries::IndexOf(const CRepresentationEntry& entry) const {
  return m_order.tree.order_of_key(const_cast<CRepresentationEntry*>(&entry));
}

size_t CRepresentationEntries::Remove(int64_t key, int32_t tableIndex) {
  auto it = m_byId.find(CId{key, tableIndex});
  if (it == m_byId.end()) return kNone;
  CRepresentationEntry* entry = &it->second;
  const size_t index = m_order.tree.order_of_key(entry);
  m_order.tree.erase(entry);
  m_byId.erase(it);
  return index;
}

const CRepresentationEntry& CRepresentationEntries::At(size_t index) const {
  if (index >= m_byId.size())
    throw Win32::CException(L"KvDb2::CRepresentationEntries::At", L"Invalid entry index.");
  return **m_order.tree.find_by_order(index);
}

CEntryChange CRepresentationEntries::Apply(int64_t key, int32_t tableIndex, bool accepted,
                                           CValue sortValue) {
  const CRepresentationEntry* found = Find(key, tableIndex);
  if (!found) {
    if (!accepted) return {};
    return {CEntryChange::kInserted, Insert(key, std::move(sortValue), tableIndex)};
  }
  if (!accepted) return {CEntryChange::kRemoved, Remove(key, tableIndex)};
  if (m_order.byValue && found->sortValue != sortValue)
    return {CEntryChange::kMoved, Insert(key, std::move(sortValue), tableIndex)};
  return {CEntryChange::kInPlace, IndexOf(*found)};
}

CEntryChange CRepresentationEntries::Delete(int64_t key, int32_t tableIndex) {
  const size_t index = Remove(key, tableIndex);
  if (index == kNone) return {};
  return {CEntryChange::kDeleted, index};
}

void CRepresentationEntries::RemoveTable(int32_t tableIndex) {
  for (auto it = m_byId.begin(); it != m_byId.end();) {
    if (it->second.tableIndex == tableIndex) {
      m_order.tree.erase(&it->second);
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
