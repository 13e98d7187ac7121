/*
 * Hands out blocks of one size for map nodes. The first Take fixes the size. Blocks come from a
 * last-in-first-out free list, or else are carved from the newest chunk, and Give pushes a block
 * back onto that list.
 */
#include "tabledb/RowNodePool.h"

#include <algorithm>
#include <stdexcept>

namespace KvDb2 {

namespace {

// Chunks double from a few nodes, so a small table takes little memory and a
// large one few chunks.
constexpr size_t kFirstChunkNodes = 16;
constexpr size_t kMaxChunkNodes = 4096;

}  // namespace

void* CRowNodePool::Take(size_t size) {
  constexpr size_t kAlign = alignof(std::max_align_t);
  // The size is rounded up to the maximal alignment and made large enough for the free-list link;
  // with 16-byte alignment a 40-byte request becomes 48.
  if (m_size == 0)
    m_size = std::max((size + kAlign - 1) / kAlign * kAlign, sizeof(CFreeNode));
  else if (size > m_size)
    throw std::logic_error("CRowNodePool: nodes of another size");
  if (m_free != nullptr) {
    CFreeNode* node = m_free;
    m_free = node->next;
    ++m_taken;
    return node;
  }
  if (m_unused == 0) {
    const size_t nodes = m_chunks.empty() ? kFirstChunkNodes : std::min(m_chunkNodes * 2, kMaxChunkNodes);
    m_chunks.push_back(std::make_unique_for_overwrite<unsigned char[]>(nodes * m_size));
    m_chunkNodes = nodes;
    m_unused = nodes;
  }
  --m_unused;
  ++m_taken;
  // Slots of a chunk are handed out from its end downward.
  return m_chunks.back().get() + m_unused * m_size;
}

void CRowNodePool::Give(void* node) noexcept {
  auto* free = static_cast<CFreeNode*>(node);
  free->next = m_free;
  m_free = free;
  --m_taken;
}

void CRowNodePool::Trim() noexcept {
  if (m_taken != 0) return;
  m_chunks.clear();
  m_chunkNodes = 0;
  m_unused = 0;
  m_free = nullptr;
}

}  // namespace KvDb2
