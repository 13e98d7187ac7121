#pragma once
// The entries of a view, kept in ascending order: by sort value, then by key
// (signed), then by source table. A view reads them from the back when it is
// descending. Each entry is found by (key, table) at once, and its place and
// ascending index by a halving search over short blocks, so a change never
// scans the view.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/Value.h"
#include "tabledb/RepresentationEntryIndex.h"

namespace KvDb2 {

class CRepresentationListener;
class CRow;
class CTable;

// What a change of one row did to the entries; index is ascending (for a
// deleted entry, the index it had).
struct CEntryChange {
  enum Kind { kNone, kInserted, kInPlace, kMoved, kRemoved, kDeleted };
  Kind kind = kNone;
  size_t index = 0;
};

class CRepresentationEntries {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  CRepresentationEntries() = default;
  CRepresentationEntries(const CRepresentationEntries&) = delete;
  CRepresentationEntries& operator=(const CRepresentationEntries&) = delete;

  // Frees every entry and sets how the next ones are ordered: by key alone,
  // or first by sort values of the sort column's declared type.
  void Reset(bool byValue, VARTYPE sortType);

  // The form in which a value is kept as a sort value. A value of another
  // type than the column's is kept as text, so that a column mixing types
  // still sorts in one strict order.
  CValue SortForm(CValue value) const { return SortForm(std::move(value), m_sortType); }
  static CValue SortForm(CValue value, VARTYPE sortType);

  size_t Count() const { return m_byId.Size(); }
  // The display position of an ascending index in a view read in this
  // direction, and back: the same mapping.
  size_t Displayed(size_t index, bool ascending) const { return ascending ? index : Count() - 1 - index; }
  bool IsEmpty() const { return m_byId.IsEmpty(); }

  // Adds the entry (replacing one of the same key and table) and returns
  // its ascending index. The sort value must be in its sort form.
  size_t Insert(int64_t key, CValue sortValue, int32_t tableIndex);
  const CRepresentationEntry* Find(int64_t key, int32_t tableIndex) const;
  void Prefetch(int64_t key, int32_t tableIndex) const { m_byId.Prefetch(key, tableIndex); }
  size_t IndexOf(const CRepresentationEntry& entry) const;
  // The ascending index the entry had; kNone when there was none.
  size_t Remove(int64_t key, int32_t tableIndex);
  const CRepresentationEntry& At(size_t index) const;
  // A row was stored or changed: an accepted row gets its entry (moved only
  // when it orders by value and the value changed), a refused one loses it.
  CEntryChange Apply(int64_t key, int32_t tableIndex, bool accepted, CValue sortValue);
  CEntryChange Delete(int64_t key, int32_t tableIndex);
  // Frees the entries of one source table; the others keep their order.
  void RemoveTable(int32_t tableIndex);

  // Gives every entry a new sort value (newValue gives the raw value) and
  // re-sorts.
  template <class NewValue>
  void Reorder(bool byValue, VARTYPE sortType, NewValue newValue);

  // Frees every entry; the order stays as it was.
  void Clear();

  // Ascending, while visit answers true.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (const std::vector<CSlot>& block : m_blocks)
      for (const CSlot& slot : block)
        if (!visit(*slot.entry)) return;
  }

 private:
  // What the order compares, kept in the blocks themselves so that a search
  // reads contiguous memory; texts are read through the entry.
  struct CSlot {
    uint64_t order;
    int64_t key;
    int32_t tableIndex;
    int32_t detail;
    CRepresentationEntry* entry;
  };
  static CSlot SlotOf(CRepresentationEntry& entry) {
    return {entry.order, entry.key, entry.tableIndex, entry.detail ? 1 : 0, &entry};
  }
  // Where a slot sits: its block and its place in the block.
  struct CPlace {
    size_t block;
    size_t offset;
  };

  void Configure(bool byValue, VARTYPE sortType);
  // Empty first, then null, then values of the column's type, then texts.
  void Prepare(CRepresentationEntry& entry) const;
  // -1, 0 or 1: the order of two sort values of the same rank, a strict weak order.
  int CompareValues(const CRepresentationEntry& a, const CRepresentationEntry& b) const;
  bool Less(const CSlot& a, const CSlot& b) const;
  bool LessInDetail(const CSlot& a, const CSlot& b) const;

  // The ordered slots: blocks of at most kBlockMax, each block's last slot
  // (and its order) kept apart for the search, and the block sizes summed in
  // a Fenwick tree for indices.
  size_t LowerBound(const CSlot* slots, size_t count, const CSlot& slot) const;
  // The first block whose last slot is not before this one.
  size_t FindBlock(const CSlot& slot) const;
  CPlace Find(const CSlot& slot) const;
  size_t AddSlot(const CSlot& slot);
  size_t RemoveSlot(const CSlot& slot);
  size_t IndexOfPlace(const CPlace& place) const;
  // After the block's last slot changed.
  void SetLast(size_t block);
  void RebuildBlockIndex();
  void RebuildFenwick();
  void FenwickAdd(size_t block, int32_t delta);
  // All entries into the blocks afresh, sorted.
  void RebuildOrder();

  // Entries live in the index, where they never move; the blocks order them.
  CRepresentationEntryIndex m_byId;
  bool m_byValue = false;
  VARTYPE m_sortType = VT_EMPTY;
  bool m_numeric = false;
  // 64-bit integers may share a double; their values then decide.
  bool m_exactTies = false;
  std::vector<std::vector<CSlot>> m_blocks;
  std::vector<CSlot> m_lasts;
  std::vector<uint64_t> m_lastOrders;
  std::vector<int32_t> m_fenwick;
};

template <class NewValue>
void CRepresentationEntries::Reorder(bool byValue, VARTYPE sortType, NewValue newValue) {
  // All new values first: a failure to read one leaves the order untouched.
  std::vector<CValue> values;
  values.reserve(m_byId.Size());
  std::as_const(m_byId).ForEach(
      [&](const CRepresentationEntry& entry) { values.push_back(SortForm(newValue(entry), sortType)); });
  Configure(byValue, sortType);
  size_t next = 0;
  m_byId.ForEach([&](CRepresentationEntry& entry) {
    entry.sortValue = std::move(values[next++]);
    Prepare(entry);
  });
  RebuildOrder();
}

// Tells the screen where the change happened in display order and keeps the
// cached row index on the row it held.
void ReportChange(const CEntryChange& change, const CRepresentationEntries& entries,
                  bool ascending, uint32_t& cachedRowIndex, CRepresentationListener* listener,
                  const CRow& row, CTable& table);

}  // namespace KvDb2
