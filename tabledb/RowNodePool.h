#pragma once
// Memory for the nodes of a row set's map: nodes of one size carved from
// chunks and reused through a free list, so a stored row pays no heap header
// for its node and storing a row seldom calls the heap.

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace KvDb2 {

class CRowNodePool {
 public:
  CRowNodePool() = default;
  CRowNodePool(const CRowNodePool&) = delete;
  CRowNodePool& operator=(const CRowNodePool&) = delete;

  // A node of `size` bytes; every call asks for the size of the first.
  void* Take(size_t size);
  void Give(void* node) noexcept;
  // Gives the chunks back to the heap once no node is taken.
  void Trim() noexcept;

 private:
  struct CFreeNode {
    CFreeNode* next;
  };

  size_t m_size = 0;
  std::vector<std::unique_ptr<unsigned char[]>> m_chunks;
  size_t m_chunkNodes = 0;   // nodes in the newest chunk
  size_t m_unused = 0;       // never-used nodes left in it
  CFreeNode* m_free = nullptr;
  size_t m_taken = 0;
};

// The allocator a row set's map takes its nodes with.
template <class T>
class CRowNodeAllocator {
 public:
  using value_type = T;

  explicit CRowNodeAllocator(CRowNodePool* pool) noexcept : m_pool(pool) {}
  template <class U>
  CRowNodeAllocator(const CRowNodeAllocator<U>& other) noexcept : m_pool(other.m_pool) {}

  T* allocate(size_t count) {
    if (count != 1) return static_cast<T*>(::operator new(count * sizeof(T)));
    return static_cast<T*>(m_pool->Take(sizeof(T)));
  }
  void deallocate(T* node, size_t count) noexcept {
    if (count != 1)
      ::operator delete(node);
    else
      m_pool->Give(node);
  }

  template <class U>
  bool operator==(const CRowNodeAllocator<U>& other) const noexcept {
    return m_pool == other.m_pool;
  }

 private:
  template <class U>
  friend class CRowNodeAllocator;
  CRowNodePool* m_pool;
};

}  // namespace KvDb2
