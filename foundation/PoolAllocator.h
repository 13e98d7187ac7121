#pragma once
// The string pool behind value texts: one free list per request size, fed
// from chunks, because field values are made and dropped for every row the
// server sends.

#include <cstddef>
#include <mutex>

class CFixedPool;

class CPoolAllocator {
 public:
  static constexpr size_t kPoolCount = 1024;   // one pool per request size below this
  static constexpr size_t kChunkBytes = 4096;  // sets the first chunk of each pool
  static constexpr size_t kPooledLimit = 1024; // requests of this size or more bypass the pools

  CPoolAllocator();
  // Gives every chunk back; blocks still in use become invalid (see Release).
  ~CPoolAllocator();
  CPoolAllocator(const CPoolAllocator&) = delete;
  CPoolAllocator& operator=(const CPoolAllocator&) = delete;

  // A block of at least `size` bytes, or null for 0 bytes or when the heap
  // is exhausted.
  void* Allocate(size_t size);
  // Gives a block back to whichever allocator made it (its header says so);
  // null is ignored.
  static void Free(void* block);

  // Pooled blocks handed out and not yet freed; blocks taken directly from
  // the heap need no allocator to be freed and are not counted.
  size_t GetBlocksInUse() const;

  // Ends the owner's hold on a heap-made allocator: it is deleted now when no
  // pooled block is in use, else when the last one is freed, so values that
  // outlive the owner still free their texts safely.
  static void Release(CPoolAllocator* allocator);

 private:
  friend class CFixedPool;

  mutable std::mutex m_lock;  // texts may be dropped on another thread than the owner's
  CFixedPool* m_pools[kPoolCount] = {};
  size_t m_blocksInUse = 0;
  bool m_released = false;
};
