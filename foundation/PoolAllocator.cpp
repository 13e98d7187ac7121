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
constexpr size_t kMaxChunkBytes = size_t{1} << 20;
constexpr size_t kSizeClasses = CPoolAllocator::kSizeClasses;
// A thread keeps at most this many free blocks of one size; past that, half
// go back to the allocator, so blocks made on one thread and freed on the
// other flow back in batches.
constexpr uint32_t kThreadKeep = 64;
// Blocks a thread takes at once when it has none of a size.
constexpr uint32_t kThreadBatch = 16;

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
  CFixedPool(CPoolAllocator* owner, size_t sizeClass)
      : m_owner(owner), m_sizeClass(sizeClass),
        m_blockSize(CPoolAllocator::ClassBytes(sizeClass) + kHeaderBytes),
        m_firstChunkBlocks(
            std::max<size_t>(1, CPoolAllocator::kChunkBytes / CPoolAllocator::ClassBytes(sizeClass))),
        m_maxChunkBlocks(std::min(kMaxChunkBlocks, kMaxChunkBytes / m_blockSize)) {}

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
  size_t SizeClass() const { return m_sizeClass; }

 private:
  // Each chunk begins with a link to the chunk made before it and holds twice
  // the blocks of that one, up to kMaxChunkBlocks blocks or kMaxChunkBytes.
  bool AddChunk() {
    const size_t blocks = m_chunk == nullptr
                              ? m_firstChunkBlocks
                              : std::max(m_chunkBlocks, std::min(m_chunkBlocks * 2, m_maxChunkBlocks));
    auto* chunk = static_cast<unsigned char*>(std::malloc(kHeaderBytes + blocks * m_blockSize));
    if (chunk == nullptr) return false;
    WriteHeader(chunk, reinterpret_cast<uintptr_t>(m_chunk));
    m_chunk = chunk;
    m_chunkBlocks = blocks;
    m_unused = blocks;
    return true;
  }

  CPoolAllocator* m_owner;
  size_t m_sizeClass;
  size_t m_blockSize;
  size_t m_firstChunkBlocks;
  size_t m_maxChunkBlocks;
  size_t m_chunkBlocks = 0;            // blocks in the newest chunk
  size_t m_unused = 0;                 // never-used blocks left in it
  unsigned char* m_chunk = nullptr;    // newest chunk
  unsigned char* m_free = nullptr;     // free list
};

// The free blocks a thread keeps for the allocator it is bound to, linked
// through their header words. Plain data that needs no construction, so it
// is there for every thread and still readable while the thread ends.
struct CThreadBlocks {
  CPoolAllocator* allocator;
  unsigned char* lists[kSizeClasses];
  CFixedPool* pools[kSizeClasses];  // the pool each list's blocks came from
  uint32_t counts[kSizeClasses];

  void Push(size_t sizeClass, unsigned char* block) {
    WriteHeader(block, reinterpret_cast<uintptr_t>(lists[sizeClass]));
    lists[sizeClass] = block;
    ++counts[sizeClass];
  }

  // The block with its header naming its pool again.
  unsigned char* Pop(size_t sizeClass) {
    unsigned char* block = lists[sizeClass];
    lists[sizeClass] = reinterpret_cast<unsigned char*>(ReadHeader(block));
    --counts[sizeClass];
    WriteHeader(block, reinterpret_cast<uintptr_t>(pools[sizeClass]));
    return block;
  }

  // Under the allocator's lock.
  void GiveBackLocked(size_t sizeClass, uint32_t count) {
    while (count-- > 0 && counts[sizeClass] > 0) allocator->GiveLocked(Pop(sizeClass));
  }
};

namespace {

thread_local CThreadBlocks t_blocks{};

// Unbinds its thread when the thread ends.
struct CThreadBinding {
  ~CThreadBinding() { CPoolAllocator::BindThread(nullptr); }
};

}  // namespace

CPoolAllocator::CPoolAllocator() = default;

CPoolAllocator::~CPoolAllocator() {
  for (CFixedPool* pool : m_pools) delete pool;
}

unsigned char* CPoolAllocator::TakeLocked(size_t sizeClass) {
  CFixedPool*& pool = m_pools[sizeClass];
  if (pool == nullptr) pool = new CFixedPool(this, sizeClass);
  unsigned char* block = pool->Take();
  if (block != nullptr) ++m_blocksInUse;
  return block;
}

bool CPoolAllocator::GiveLocked(unsigned char* block) {
  reinterpret_cast<CFixedPool*>(ReadHeader(block))->Give(block);
  --m_blocksInUse;
  return IsUnusedLocked();
}

void* CPoolAllocator::Allocate(size_t size) {
  // The usual case first, kept short: a text of a pooled size made by a
  // thread that holds free blocks of that size.
  if (size - 1 < kPooledLimit - 4) {
    const size_t sizeClass = SizeClassOf((size + 3) & ~size_t{3});
    CThreadBlocks& mine = t_blocks;
    if (mine.allocator == this && mine.counts[sizeClass] != 0) return mine.Pop(sizeClass) + kHeaderBytes;
  }
  return AllocateSlowly(size);
}

void* CPoolAllocator::AllocateSlowly(size_t size) {
  if (size > SIZE_MAX - kHeaderBytes - 3) return nullptr;
  size = (size + 3) & ~size_t{3};
  if (size >= kPooledLimit) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeaderBytes));
    if (block == nullptr) return nullptr;
    WriteHeader(block, kHeapBlock);
    return block + kHeaderBytes;
  }
  if (size == 0) return nullptr;
  const size_t sizeClass = SizeClassOf(size);
  CThreadBlocks& mine = t_blocks;
  if (mine.allocator != this) {
    std::lock_guard<std::mutex> guard(m_lock);
    unsigned char* block = TakeLocked(sizeClass);
    return block == nullptr ? nullptr : block + kHeaderBytes;
  }
  if (mine.counts[sizeClass] == 0) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (uint32_t i = 0; i < kThreadBatch; ++i) {
      unsigned char* block = TakeLocked(sizeClass);
      if (block == nullptr) break;
      mine.pools[sizeClass] = reinterpret_cast<CFixedPool*>(ReadHeader(block));
      mine.Push(sizeClass, block);
    }
    if (mine.counts[sizeClass] == 0) return nullptr;
  }
  return mine.Pop(sizeClass) + kHeaderBytes;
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
  CThreadBlocks& mine = t_blocks;
  if (mine.allocator != pool->Owner()) return GiveToOwner(block, pool->Owner());
  // The usual case, kept short: kept by this thread, which holds its
  // allocator, so the allocator stays.
  const size_t sizeClass = pool->SizeClass();
  mine.pools[sizeClass] = pool;
  mine.Push(sizeClass, block);
  if (mine.counts[sizeClass] > kThreadKeep) GiveBackKept(sizeClass);
}

void CPoolAllocator::GiveBackKept(size_t sizeClass) {
  CThreadBlocks& mine = t_blocks;
  std::lock_guard<std::mutex> guard(mine.allocator->m_lock);
  mine.GiveBackLocked(sizeClass, kThreadKeep / 2);
}

void CPoolAllocator::GiveToOwner(unsigned char* block, CPoolAllocator* owner) {
  bool last;
  {
    std::lock_guard<std::mutex> guard(owner->m_lock);
    last = owner->GiveLocked(block);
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
    unused = allocator->IsUnusedLocked();
  }
  if (unused) delete allocator;
}

void CPoolAllocator::BindThread(CPoolAllocator* allocator) {
  static thread_local CThreadBinding binding;
  (void)binding;
  CThreadBlocks& mine = t_blocks;
  if (mine.allocator == allocator) return;
  if (CPoolAllocator* old = mine.allocator) {
    bool unused;
    {
      std::lock_guard<std::mutex> guard(old->m_lock);
      for (size_t sizeClass = 0; sizeClass < kSizeClasses; ++sizeClass)
        mine.GiveBackLocked(sizeClass, mine.counts[sizeClass]);
      --old->m_boundThreads;
      unused = old->IsUnusedLocked();
    }
    mine.allocator = nullptr;
    if (unused) delete old;
  }
  if (allocator != nullptr) {
    std::lock_guard<std::mutex> guard(allocator->m_lock);
    ++allocator->m_boundThreads;
  }
  mine.allocator = allocator;
}
