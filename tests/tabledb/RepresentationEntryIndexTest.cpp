// The index of a view's entries: every entry is found by its key and table
// after any mix of additions and removals, and never moves while it lives.

#include "tabledb/RepresentationEntryIndex.h"

#include <map>
#include <random>
#include <utility>

#include <gtest/gtest.h>

using KvDb2::CRepresentationEntry;
using KvDb2::CRepresentationEntryIndex;

// Few keys over three tables, so that probes collide, wrap round and holes
// left by removals are filled; checked against a plain map of addresses.
TEST(RepresentationEntryIndex, RandomChangesFindEveryEntryWhereItWasMade) {
  std::mt19937 random(3);
  CRepresentationEntryIndex index;
  std::map<std::pair<int64_t, int32_t>, const CRepresentationEntry*> model;
  for (int step = 0; step < 20000; ++step) {
    const int64_t key = static_cast<int64_t>(random() % 300) - 150;
    const auto table = static_cast<int32_t>(random() % 3);
    const auto known = model.find({key, table});
    if (known != model.end()) {
      if (random() % 2 == 0) {
        index.Erase(*known->second);
        model.erase(known);
      }
    } else {
      CRepresentationEntry& entry = index.Add(key, table);
      EXPECT_EQ(entry.key, key);
      EXPECT_EQ(entry.tableIndex, table);
      model[{key, table}] = &entry;
    }
    if (step % 1000 == 999) {
      ASSERT_EQ(index.Size(), model.size());
      for (int64_t k = -150; k < 150; ++k)
        for (int32_t t = 0; t < 3; ++t) {
          const auto expected = model.find({k, t});
          ASSERT_EQ(index.Find(k, t), expected == model.end() ? nullptr : expected->second) << k << " " << t;
        }
      size_t visited = 0;
      index.ForEach([&](const CRepresentationEntry& entry) {
        ++visited;
        EXPECT_EQ(model.at({entry.key, entry.tableIndex}), &entry);
      });
      EXPECT_EQ(visited, model.size());
    }
  }
  index.Clear();
  EXPECT_TRUE(index.IsEmpty());
  EXPECT_EQ(index.Find(0, 0), nullptr);
}
