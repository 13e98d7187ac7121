#include "tabledb/RowKeyIndex.h"

namespace KvDb2 {

namespace {

// Cells stay at most three quarters full, so a probe reads few of them and
// the index costs a pointer and a little per row.
constexpr size_t kMinCells = 16;

}  // namespace

size_t CRowKeyIndex::Home(int64_t key) const {
  // Multiplicative hashing: neighbouring keys land far apart.
  return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> m_shift);
}

CRowKeyIndex::Entry* CRowKeyIndex::Find(int64_t key) const {
  if (m_count == 0) return nullptr;
  const size_t mask = m_cells.size() - 1;
  for (size_t i = Home(key);; i = (i + 1) & mask) {
    Entry* entry = m_cells[i];
    if (entry == nullptr || entry->first == key) return entry;
  }
}

void CRowKeyIndex::Grow() {
  const size_t size = m_cells.empty() ? kMinCells : m_cells.size() * 2;
  std::vector<Entry*> old(size, nullptr);
  old.swap(m_cells);
  m_shift = 64;
  for (size_t bits = size; bits > 1; bits /= 2) --m_shift;
  const size_t mask = size - 1;
  for (Entry* entry : old) {
    if (entry == nullptr) continue;
    size_t i = Home(entry->first);
    while (m_cells[i] != nullptr) i = (i + 1) & mask;
    m_cells[i] = entry;
  }
}

void CRowKeyIndex::Add(Entry* entry) {
  if ((m_count + 1) * 4 > m_cells.size() * 3) Grow();
  const size_t mask = m_cells.size() - 1;
  size_t i = Home(entry->first);
  while (m_cells[i] != nullptr) i = (i + 1) & mask;
  m_cells[i] = entry;
  ++m_count;
}

void CRowKeyIndex::Erase(int64_t key) noexcept {
  if (m_count == 0) return;
  const size_t mask = m_cells.size() - 1;
  size_t i = Home(key);
  while (m_cells[i] != nullptr && m_cells[i]->first != key) i = (i + 1) & mask;
  if (m_cells[i] == nullptr) return;
  // Cells after it that probed past this one move back, so that no probe
  // stops early at the hole.
  for (size_t j = (i + 1) & mask; m_cells[j] != nullptr; j = (j + 1) & mask) {
    const size_t home = Home(m_cells[j]->first);
    const bool reachable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
    if (reachable) {
      m_cells[i] = m_cells[j];
      i = j;
    }
  }
  m_cells[i] = nullptr;
  --m_count;
}

void CRowKeyIndex::Clear() noexcept {
  m_cells.clear();
  m_shift = 64;
  m_count = 0;
}

}  // namespace KvDb2
