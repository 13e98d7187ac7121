#pragma once
// Finds a stored row by its key in about one read of contiguous memory, for
// the row set, whose ordered map would chase a pointer per tree level (a
// score of them at a million rows). Cells hold only a pointer to the map's
// entry, which never moves while it is stored; the key is read through it,
// from the row the caller reads next anyway.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "tabledb/Row.h"

namespace KvDb2 {

class CRowKeyIndex {
 public:
  using Entry = std::pair<const int64_t, CRow>;  // a row set's map entry

  Entry* Find(int64_t key) const;
  // The key must not be indexed yet.
  void Add(Entry* entry);
  void Erase(int64_t key) noexcept;
  void Clear() noexcept;

 private:
  size_t Home(int64_t key) const;
  void Grow();

  std::vector<Entry*> m_cells;  // null for a free cell
  // 64 minus the bits of the number of cells.
  unsigned m_shift = 64;
  size_t m_count = 0;
};

}  // namespace KvDb2
