#pragma once
// The entries of a view by (key, source table). Entries never move once made,
// since the order keeps pointers to them; an open-addressing table finds one
// in a single read of contiguous memory, where a node map chases pointers.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "foundation/Value.h"

namespace KvDb2 {

struct CRepresentationEntry {
  int64_t key = 0;
  CValue sortValue;
  // Source table of a composite view; 0 in a view of one table.
  int32_t tableIndex = 0;
  // Kept by the entries for a fast comparison: the sort value's rank (empty,
  // null, the column's type, text) and, for numbers, their double.
  int32_t rank = 0;
  double number = 0.0;
  // The order as one unsigned number, exact for numbers; entries that share
  // it and have detail set are ordered by their values themselves.
  uint64_t order = 0;
  bool detail = false;
};

class CRepresentationEntryIndex {
 public:
  size_t Size() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }

  // Starts loading the cell where Find will look, so that work done before
  // the look-up hides the wait for memory.
  void Prefetch(int64_t key, int32_t tableIndex) const {
    if (m_count != 0) __builtin_prefetch(&m_cells[Home(key, tableIndex)]);
  }
  const CRepresentationEntry* Find(int64_t key, int32_t tableIndex) const;
  CRepresentationEntry* Find(int64_t key, int32_t tableIndex);
  // A new entry holding only its key and table; there must be none yet.
  CRepresentationEntry& Add(int64_t key, int32_t tableIndex);
  // Frees the entry of the same key and table.
  void Erase(const CRepresentationEntry& entry) noexcept;
  void Clear() noexcept;

  // Every entry once, in no particular but a repeatable order.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (const CCell& cell : m_cells)
      if (cell.slot != 0) visit(static_cast<const CRepresentationEntry&>(m_pool[cell.slot - 1]));
  }
  template <class Visit>
  void ForEach(Visit visit) {
    for (const CCell& cell : m_cells)
      if (cell.slot != 0) visit(m_pool[cell.slot - 1]);
  }

 private:
  struct CCell {
    int64_t key;
    int32_t tableIndex;
    // Place in the pool plus one; 0 for a free cell.
    uint32_t slot;
  };
  static constexpr size_t kNotFound = static_cast<size_t>(-1);

  size_t Home(int64_t key, int32_t tableIndex) const;
  size_t Locate(int64_t key, int32_t tableIndex) const;
  void Grow();

  std::vector<CCell> m_cells;
  // 64 minus the bits of the number of cells.
  unsigned m_shift = 64;
  std::deque<CRepresentationEntry> m_pool;
  std::vector<uint32_t> m_free;
  size_t m_count = 0;
};

}  // namespace KvDb2
