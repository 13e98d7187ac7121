/*
 * Maps a (key, source table) pair to an entry in a deque pool, through an open-addressing table
 * with linear probing whose cells hold the pair and the pool slot plus one. Add grows the table
 * before it would pass three quarters full. Erase shifts later cells back instead of leaving
 * markers, and keeps freed pool slots for reuse, so entries stay at one address while they live.
 */
#include "tabledb/RepresentationEntryIndex.h"

#include "foundation/Exception.h"

namespace KvDb2 {

namespace {

// Cells stay at most three quarters full: a probe still ends within a cache
// line or two, and the table costs no more memory than the map it replaced.
constexpr size_t kMinCells = 16;

}  // namespace

size_t CRepresentationEntryIndex::Home(int64_t key, int32_t tableIndex) const {
  // Multiplicative hashing: neighbouring keys land far apart.
  const uint64_t mixed = (static_cast<uint64_t>(key) +
                          static_cast<uint64_t>(static_cast<uint32_t>(tableIndex)) * 0xC2B2AE3D27D4EB4Full) *
                         0x9E3779B97F4A7C15ull;
  // The top bits of the product pick the cell: with 16 cells m_shift is 60, so mixed >> 60 lies in
  // 0..15.
  return static_cast<size_t>(mixed >> m_shift);
}

size_t CRepresentationEntryIndex::Locate(int64_t key, int32_t tableIndex) const {
  if (m_count == 0) return kNotFound;
  const size_t mask = m_cells.size() - 1;
  for (size_t i = Home(key, tableIndex);; i = (i + 1) & mask) {
    const CCell& cell = m_cells[i];
    // A free cell ends the probe; the load limit guarantees one exists, so the loop ends.
    if (cell.slot == 0) return kNotFound;
    if (cell.key == key && cell.tableIndex == tableIndex) return i;
  }
}

const CRepresentationEntry* CRepresentationEntryIndex::Find(int64_t key, int32_t tableIndex) const {
  const size_t i = Locate(key, tableIndex);
  return i == kNotFound ? nullptr : &m_pool[m_cells[i].slot - 1];
}

CRepresentationEntry* CRepresentationEntryIndex::Find(int64_t key, int32_t tableIndex) {
  const size_t i = Locate(key, tableIndex);
  return i == kNotFound ? nullptr : &m_pool[m_cells[i].slot - 1];
}

void CRepresentationEntryIndex::Grow() {
  const size_t size = m_cells.empty() ? kMinCells : m_cells.size() * 2;
  std::vector<CCell> old(size, CCell{0, 0, 0});
  old.swap(m_cells);
  m_shift = 64;
  // 64 minus log2 of size: 16 cells give 60, 32 give 59.
  for (size_t bits = size; bits > 1; bits /= 2) --m_shift;
  const size_t mask = size - 1;
  for (const CCell& cell : old) {
    if (cell.slot == 0) continue;
    size_t i = Home(cell.key, cell.tableIndex);
    while (m_cells[i].slot != 0) i = (i + 1) & mask;
    m_cells[i] = cell;
  }
}

CRepresentationEntry& CRepresentationEntryIndex::Add(int64_t key, int32_t tableIndex) {
  // With 16 cells, adding a 13th entry (52 > 48) doubles to 32; an empty table gives (0+1)*4 > 0,
  // so the first Add builds 16 cells.
  if ((m_count + 1) * 4 > m_cells.size() * 3) Grow();
  uint32_t slot;
  if (!m_free.empty()) {
    slot = m_free.back();
    m_free.pop_back();
  } else {
    // Slot plus one must fit a uint32_t, since 0 marks a free cell.
    if (m_pool.size() >= UINT32_MAX - 1)
      throw Win32::CException(L"KvDb2::CRepresentationEntryIndex::Add", L"Too many entries.");
    m_pool.emplace_back();
    slot = static_cast<uint32_t>(m_pool.size() - 1);
  }
  CRepresentationEntry& entry = m_pool[slot];
  entry.key = key;
  entry.tableIndex = tableIndex;
  const size_t mask = m_cells.size() - 1;
  size_t i = Home(key, tableIndex);
  while (m_cells[i].slot != 0) i = (i + 1) & mask;
  m_cells[i] = CCell{key, tableIndex, slot + 1};
  ++m_count;
  return entry;
}

void CRepresentationEntryIndex::Erase(const CRepresentationEntry& entry) noexcept {
  size_t i = Locate(entry.key, entry.tableIndex);
  if (i == kNotFound) return;
  const uint32_t slot = m_cells[i].slot - 1;
  // Cells after it that probed past this one move back, so that no probe
  // stops early at the hole.
  const size_t mask = m_cells.size() - 1;
  for (size_t j = (i + 1) & mask; m_cells[j].slot != 0; j = (j + 1) & mask) {
    const size_t home = Home(m_cells[j].key, m_cells[j].tableIndex);
    // The cell at j may fill the hole at i only when its home lies outside the cyclic range (i,
    // j]; otherwise it would sit before its home, where its probe never looks.
    const bool reachable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
    if (reachable) {
      m_cells[i] = m_cells[j];
      i = j;
    }
  }
  m_cells[i].slot = 0;
  --m_count;
  // Resetting releases the entry's sort value; the slot stays in the deque.
  m_pool[slot] = CRepresentationEntry{};
  try {
    m_free.push_back(slot);
  } catch (...) {
    // The slot stays unused; nothing reads it.
  }
}

void CRepresentationEntryIndex::Clear() noexcept {
  m_cells.clear();
  m_shift = 64;
  m_pool.clear();
  m_free.clear();
  m_count = 0;
}

}  // namespace KvDb2
