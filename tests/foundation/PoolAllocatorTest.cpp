#include "foundation/PoolAllocator.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

TEST(PoolAllocator, SizesRoundUpToTheirPool) {
  CPoolAllocator pool;
  void* one = pool.Allocate(1);
  ASSERT_NE(one, nullptr);
  CPoolAllocator::Free(one);
  EXPECT_EQ(pool.Allocate(4), one);  // the 4-byte pool, last freed first reused
  void* five = pool.Allocate(5);
  EXPECT_NE(five, one);
  CPoolAllocator::Free(five);
  EXPECT_EQ(pool.Allocate(8), five);
}

// From 1 KiB on, requests share a pool per 256 bytes, so a large text is
// made and dropped without the heap too.
TEST(PoolAllocator, LargerSizesShareCoarserPools) {
  const struct {
    size_t first, second;
    bool samePool;
  } cases[] = {{1020, 1024, false}, {1024, 1025, false}, {1025, 1280, true}, {1280, 1281, false},
               {1281, 1536, true},  {2000, 2048, true},  {7937, 8188, true}};
  for (const auto& c : cases) {
    CPoolAllocator pool;
    void* first = pool.Allocate(c.first);
    ASSERT_NE(first, nullptr);
    CPoolAllocator::Free(first);
    void* second = pool.Allocate(c.second);
    EXPECT_EQ(second == first, c.samePool) << c.first << " " << c.second;
    EXPECT_EQ(pool.GetBlocksInUse(), 1u);
    CPoolAllocator::Free(second);
  }
}

TEST(PoolAllocator, LargeRequestsGoToTheHeap) {
  CPoolAllocator pool;
  void* pooled = pool.Allocate(CPoolAllocator::kPooledLimit - 4);
  EXPECT_EQ(pool.GetBlocksInUse(), 1u);
  for (size_t size : {CPoolAllocator::kPooledLimit - 3, CPoolAllocator::kPooledLimit, size_t{100000}}) {
    auto* large = static_cast<char*>(pool.Allocate(size));
    ASSERT_NE(large, nullptr);
    std::memset(large, 'x', size);
    EXPECT_EQ(pool.GetBlocksInUse(), 1u) << size;
    CPoolAllocator::Free(large);
  }
  CPoolAllocator::Free(pooled);
  EXPECT_EQ(pool.GetBlocksInUse(), 0u);
}

TEST(PoolAllocator, ZeroBytesGiveNullAndFreeingNullIsHarmless) {
  CPoolAllocator pool;
  EXPECT_EQ(pool.Allocate(0), nullptr);
  CPoolAllocator::Free(nullptr);
  pool.Free(nullptr);
  EXPECT_EQ(pool.GetBlocksInUse(), 0u);
}

// Blocks across several growing chunks never overlap: each keeps its own
// pattern while all the others are written.
TEST(PoolAllocator, BlocksOfGrowingChunksAreDistinct) {
  for (size_t size : {4u, 100u, 1020u, 1100u, 8000u}) {
    CPoolAllocator pool;
    const size_t count = std::max<size_t>(1, CPoolAllocator::kChunkBytes / size) * 7 + 3;
    std::vector<unsigned char*> blocks;
    for (size_t i = 0; i < count; ++i) {
      auto* block = static_cast<unsigned char*>(pool.Allocate(size));
      ASSERT_NE(block, nullptr);
      std::memset(block, static_cast<int>(i % 251), size);
      blocks.push_back(block);
    }
    EXPECT_EQ(std::set<unsigned char*>(blocks.begin(), blocks.end()).size(), count);
    for (size_t i = 0; i < count; ++i)
      for (size_t b = 0; b < size; ++b) ASSERT_EQ(blocks[i][b], i % 251) << size << " " << i;
    EXPECT_EQ(pool.GetBlocksInUse(), count);
    for (size_t i = 0; i < count; i += 2) CPoolAllocator::Free(blocks[i]);
    EXPECT_EQ(pool.GetBlocksInUse(), count / 2);
  }  // the allocator gives every chunk back; the leak checker would say otherwise
}

TEST(PoolAllocator, ReleasedPoolStaysUntilItsLastBlockIsFreed) {
  auto* pool = new CPoolAllocator;
  auto* block = static_cast<char*>(pool->Allocate(10));
  void* large = pool->Allocate(5000);
  void* fromHeap = pool->Allocate(100000);
  CPoolAllocator::Release(pool);
  std::strcpy(block, "still ok");
  EXPECT_STREQ(block, "still ok");
  CPoolAllocator::Free(fromHeap);
  CPoolAllocator::Free(large);
  CPoolAllocator::Free(block);  // deletes the pool
  CPoolAllocator::Release(new CPoolAllocator);  // unused: deleted at once
  CPoolAllocator::Release(nullptr);
}

TEST(PoolAllocator, BoundThreadKeepsItsFreedBlocksUntilItUnbinds) {
  auto* pool = new CPoolAllocator;
  CPoolAllocator::BindThread(pool);
  void* first = pool->Allocate(8);
  CPoolAllocator::Free(first);
  EXPECT_EQ(pool->Allocate(8), first);  // last freed, first reused, here too
  CPoolAllocator::Free(first);
  EXPECT_GT(pool->GetBlocksInUse(), 0u);  // kept by this thread
  CPoolAllocator::BindThread(nullptr);
  EXPECT_EQ(pool->GetBlocksInUse(), 0u);
  // Released while bound: the binding holds it; unbinding deletes it.
  CPoolAllocator::BindThread(pool);
  void* block = pool->Allocate(40);
  CPoolAllocator::Release(pool);
  CPoolAllocator::Free(block);
  CPoolAllocator::BindThread(nullptr);
}

// Blocks made on one bound thread and freed on another flow back in
// batches: the freeing thread keeps only a bounded number, and a thread's
// end gives its kept blocks back.
TEST(PoolAllocator, BlocksCrossBetweenBoundThreads) {
  auto* pool = new CPoolAllocator;
  std::vector<void*> blocks;
  std::thread maker([&] {
    CPoolAllocator::BindThread(pool);
    for (int i = 0; i < 5000; ++i) blocks.push_back(pool->Allocate(i % 3 == 2 ? 3000 : 8 + 4 * (i % 3)));
  });
  maker.join();
  EXPECT_EQ(pool->GetBlocksInUse(), 5000u);
  std::thread dropper([&] {
    CPoolAllocator::BindThread(pool);
    for (void* block : blocks) CPoolAllocator::Free(block);
    EXPECT_LE(pool->GetBlocksInUse(), 3 * 64u);
  });
  dropper.join();
  EXPECT_EQ(pool->GetBlocksInUse(), 0u);
  CPoolAllocator::Release(pool);
}
