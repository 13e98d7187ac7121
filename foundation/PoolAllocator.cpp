#include "foundation/PoolAllocator.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Every block starts with one pointer-sized header word: the pool that made
// it (all ones for a block taken directly from the heap) or, while the block
// is free, the next free block.
constexpr size_t kHeaderBytes = sizeof(void*);
constexpr uintptr_t kHeapBlock = ~uintptr_t{0};
constexpr size_t kMaxChunkBlocks = 1024;

// Blocks are only 4-byte aligned, so the header word is copied, not loaded.
uintptr_t ReadHeader(const unsigned char* block) {
  uintptr_t word;
  std::memcpy(&word, block, sizeof word);
  return word;
}

void WriteHeader(unsigned char* block, uintptr_t word) { std::memcpy(block, &word, sizeof word); }

}  // namespace

class CFixedPool {
 public:
  CFixedPool(CPoolAllocator* owner, size_t size)
      : m_owner(owner), m_blockSize(size + kHeaderBytes),
        m_firstChunkBlocks(CPoolAllocator::kChunkBytes / size) {}

  ~CFixedPool() {
    while (m_chunk != nullptr) {
      unsigned char* previous = reinterpret_cast<unsigned char*>(ReadHeader(m_chunk));
      std::free(m_chunk);
      m_chunk = previous;
    }
  }

  CFixedPool(const CFixedPool&) = delete;
  CFixedPool& operator=(const CFixedPool&) = delete;

  // The block's start (its header word), or null when the heap is exhausted.
  unsigned char* Take() {
    unsigned char* block = m_free;
    if (block != nullptr) {
      m_free = reinterpret_cast<unsigned char*>(ReadHeader(block));
    } else {
      if (m_unused == 0 && !AddChunk()) return nullptr;
      // Never-used blocks go from the chunk's last block towards its first.
      --m_unused;
      block = m_chunk + kHeaderBytes + m_unused * m_blockSize;
    }
    WriteHeader(block, reinterpret_cast<uintptr_t>(this));
    return block;
  }

  // Last freed, first reused.
  void Give(unsigned char* block) {
    WriteHeader(block, reinterpret_cast<uintptr_t>(m_free));
    m_free = block;
  }

  CPoolAllocator* Owner() const { return m_owner; }

 private:
  // Each chunk begins with a link to the chunk made before it and holds twice
  // the blocks of that one, at most kMaxChunkBlocks.
  bool AddChunk() {
    const size_t blocks =
        m_chunk == nullptr ? m_firstChunkBlocks : std::min(m_chunkBlocks * 2, kMaxChunkBlocks);
    auto* chunk = static_cast<unsigned char*>(std::malloc(kHeaderBytes + blocks * m_blockSize));
    if (chunk == nullptr) return false;
    WriteHeader(chunk, reinterpret_cast<uintptr_t>(m_chunk));
    m_chunk = chunk;
    m_chunkBlocks = blocks;
    m_unused = blocks;
    return true;
  }

  CPoolAllocator* m_owner;
  size_t m_blockSize;
  size_t m_firstChunkBlocks;
  size_t m_chunkBlocks = 0;            // blocks in the newest chunk
  size_t m_unused = 0;                 // never-used blocks left in it
  unsigned char* m_chunk = nullptr;    // newest chunk
  unsigned char* m_free = nullptr;     // free list
};

CPoolAllocator::CPoolAllocator() = default;

CPoolAllocator::~CPoolAllocator() {
  for (CFixedPool* pool : m_pools) delete pool;
}

void* CPoolAllocator::Allocate(size_t size) {
  if (size > SIZE_MAX - kHeaderBytes - 3) return nullptr;
  size = (size + 3) & ~size_t{3};
  if (size >= kPooledLimit) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeaderBytes));
    if (block == nullptr) return nullptr;
    WriteHeader(block, kHeapBlock);
    return block + kHeaderBytes;
  }
  if (size == 0) return nullptr;
  std::lock_guard<std::mutex> guard(m_lock);
  CFixedPool*& pool = m_pools[size];
  if (pool == nullptr) pool = new CFixedPool(this, size);
  unsigned char* block = pool->Take();
  if (block == nullptr) return nullptr;
  ++m_blocksInUse;
  return block + kHeaderBytes;
}

void CPoolAllocator::Free(void* data) {
  if (data == nullptr) return;
  unsigned char* block = static_cast<unsigned char*>(data) - kHeaderBytes;
  const uintptr_t header = ReadHeader(block);
  if (header == kHeapBlock) {
    std::free(block);
    return;
  }
  auto* pool = reinterpret_cast<CFixedPool*>(header);
  CPoolAllocator* owner = pool->Owner();
  bool last;
  {
    std::lock_guard<std::mutex> guard(owner->m_lock);
    pool->Give(block);
    --owner->m_blocksInUse;
    last = owner->m_released && owner->m_blocksInUse == 0;
  }
  if (last) delete owner;
}

size_t CPoolAllocator::GetBlocksInUse() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_blocksInUse;
}

void CPoolAllocator::Release(CPoolAllocator* allocator) {
  if (allocator == nullptr) return;
  bool unused;
  {
    std::lock_guard<std::mutex> guard(allocator->m_lock);
    allocator->m_released = true;
    unused = allocator->m_blocksInUse == 0;
  }
  if (unused) delete allocator;
}
