// The key index of a row set: every stored row is found by its key after any
// mix of additions and removals.

#include "tabledb/RowKeyIndex.h"

#include <map>
#include <random>

#include <gtest/gtest.h>

using KvDb2::CRow;
using KvDb2::CRowKeyIndex;

// Keys spaced by a power of two (which a poor hash would pile up) and a
// narrow range, so that probes collide, wrap round and holes left by
// removals are filled; checked against the map that owns the entries.
TEST(RowKeyIndex, RandomChangesFindEveryStoredRow) {
  std::mt19937 random(5);
  std::map<int64_t, CRow> rows;
  CRowKeyIndex index;
  for (int step = 0; step < 20000; ++step) {
    const int64_t key = (static_cast<int64_t>(random() % 400) - 200) * 1024;
    const auto known = rows.find(key);
    if (known != rows.end()) {
      if (random() % 2 == 0) {
        index.Erase(key);
        rows.erase(known);
      }
    } else {
      index.Add(&*rows.try_emplace(key, CRow(1)).first);
    }
    if (step % 1000 == 999) {
      for (int64_t k = -200; k < 200; ++k) {
        const auto expected = rows.find(k * 1024);
        ASSERT_EQ(index.Find(k * 1024), expected == rows.end() ? nullptr : &*expected) << k;
        ASSERT_EQ(index.Find(k * 1024 + 1), nullptr);
      }
    }
  }
  index.Erase(12345);  // absent: nothing changes
  EXPECT_NE(index.Find(rows.begin()->first), nullptr);
  index.Clear();
  EXPECT_EQ(index.Find(rows.begin()->first), nullptr);
}
