#pragma once
// The string pool behind value texts: one free list per request size (per
// 256 bytes from 1 KiB), fed from chunks, because field values are made and
// dropped for every row the server sends. A thread may bind itself to one
// pool: it then keeps free blocks of its own, and makes and frees blocks
// there without a lock.

#include <cstddef>
#include <mutex>

class CFixedPool;

class CPoolAllocator {
 public:
  static constexpr size_t kChunkBytes = 4096;    // sets the first chunk of each pool
  static constexpr size_t kFineLimit = 1024;     // one pool per 4 bytes of request below this
  static constexpr size_t kCoarseStep = 256;     // and per 256 bytes from there
  static constexpr size_t kPooledLimit = 8192;   // requests of this size or more bypass the pools
  static constexpr size_t kSizeClasses = kFineLimit / 4 + (kPooledLimit - kFineLimit) / kCoarseStep + 1;

  // The pool a request goes to (size a multiple of 4 below kPooledLimit), and
  // the block size of that pool.
  static constexpr size_t SizeClassOf(size_t size) {
    return size < kFineLimit ? size / 4
                             : kFineLimit / 4 + (size - kFineLimit + kCoarseStep - 1) / kCoarseStep;
  }
  static constexpr size_t ClassBytes(size_t sizeClass) {
    return sizeClass < kFineLimit / 4 ? sizeClass * 4
                                      : kFineLimit + (sizeClass - kFineLimit / 4) * kCoarseStep;
  }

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
  // pooled block is in use and no thread is bound to it, else when the last
  // block is freed or the last thread unbinds, so values that outlive the
  // owner still free their texts safely.
  static void Release(CPoolAllocator* allocator);

  // Binds the calling thread to a heap-made allocator (null: to none), first
  // giving its kept blocks back to the one it was bound to. A bound thread
  // holds its allocator; a thread's end unbinds it. Blocks it keeps count as
  // in use.
  static void BindThread(CPoolAllocator* allocator);

 private:
  friend class CFixedPool;
  friend struct CThreadBlocks;

  // The cases the short paths of Allocate and Free leave: a request the
  // thread's own blocks cannot serve; a thread keeping more blocks of a size
  // than it may; a block freed by a thread not bound to its allocator.
  [[gnu::noinline]] void* AllocateSlowly(size_t size);
  [[gnu::noinline]] static void GiveBackKept(size_t sizeClass);
  [[gnu::noinline]] static void GiveToOwner(unsigned char* block, CPoolAllocator* owner);

  // Under the lock: a block of the class's pool, counted as in use; null when
  // the heap is exhausted.
  unsigned char* TakeLocked(size_t sizeClass);
  // Under the lock: the owner is deleted by the caller when this answers true.
  bool GiveLocked(unsigned char* block);
  bool IsUnusedLocked() const { return m_released && m_blocksInUse == 0 && m_boundThreads == 0; }

  mutable std::mutex m_lock;  // texts may be dropped on another thread than the owner's
  CFixedPool* m_pools[kSizeClasses] = {};
  size_t m_blocksInUse = 0;
  size_t m_boundThreads = 0;
  bool m_released = false;
};
