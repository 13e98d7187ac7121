// The order of a view's entries is one strict order whatever the values:
// mixed types, NaN, empty and null all have one fixed place, so every entry
// can be found again and positions stay true.

#include "tabledb/RepresentationEntries.h"

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using KvDb2::CRepresentationEntries;
using KvDb2::CRepresentationEntry;

namespace {

std::vector<int64_t> KeysInOrder(const CRepresentationEntries& entries) {
  std::vector<int64_t> keys;
  entries.ForEach([&](const CRepresentationEntry& entry) {
    keys.push_back(entry.key);
    return true;
  });
  return keys;
}

CValue Null() {
  CValue value;
  value.ChangeType(VT_NULL);
  return value;
}

}  // namespace

TEST(RepresentationEntries, MixedValuesOfADoubleColumnHaveOneFixedPlace) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  CRepresentationEntries entries;
  entries.Reset(true, VT_R8);
  // key: value
  entries.Insert(1, entries.SortForm(CValue("abc")), 0);
  entries.Insert(2, entries.SortForm(CValue(2.5)), 0);
  entries.Insert(3, entries.SortForm(CValue(5)), 0);   // an int in a double column: text "5"
  entries.Insert(4, entries.SortForm(CValue(nan)), 0);
  entries.Insert(5, entries.SortForm(Null()), 0);
  entries.Insert(6, entries.SortForm(CValue()), 0);
  entries.Insert(7, entries.SortForm(CValue(10)), 0);  // text "10"
  entries.Insert(8, entries.SortForm(CValue(-1.0)), 0);
  entries.Insert(9, entries.SortForm(CValue(nan)), 0);
  EXPECT_EQ(KeysInOrder(entries), (std::vector<int64_t>{6, 5, 4, 9, 8, 2, 7, 3, 1}));
  EXPECT_EQ(entries.Find(3, 0)->sortValue.GetType(), VT_BSTR);

  // Every entry is found again, at its own index.
  for (size_t i = 0; i < entries.Count(); ++i) EXPECT_EQ(entries.IndexOf(entries.At(i)), i);
  EXPECT_EQ(entries.Remove(4, 0), 2u);
  EXPECT_EQ(entries.Remove(4, 0), CRepresentationEntries::kNone);
  EXPECT_EQ(entries.Remove(1, 0), 7u);
  EXPECT_EQ(KeysInOrder(entries), (std::vector<int64_t>{6, 5, 9, 8, 2, 7, 3}));
}

// Values that one double cannot tell apart still have their own order:
// 64-bit integers past 2^53 by their exact value, -0 and 0 as one value.
TEST(RepresentationEntries, ValuesSharingADoubleKeepTheirExactOrder) {
  constexpr int64_t kBig = int64_t{1} << 53;
  CRepresentationEntries integers;
  integers.Reset(true, VT_I8);
  integers.Insert(1, integers.SortForm(CValue(kBig + 1)), 0);
  integers.Insert(2, integers.SortForm(CValue(kBig)), 0);
  integers.Insert(3, integers.SortForm(CValue(kBig + 2)), 0);
  integers.Insert(4, integers.SortForm(CValue(-kBig - 1)), 0);
  integers.Insert(5, integers.SortForm(CValue(-kBig)), 0);
  EXPECT_EQ(KeysInOrder(integers), (std::vector<int64_t>{4, 5, 2, 1, 3}));

  CRepresentationEntries doubles;
  doubles.Reset(true, VT_R8);
  doubles.Insert(3, doubles.SortForm(CValue(-0.0)), 0);
  doubles.Insert(1, doubles.SortForm(CValue(0.0)), 0);
  doubles.Insert(2, doubles.SortForm(CValue(-0.0)), 0);
  doubles.Insert(4, doubles.SortForm(CValue(-std::numeric_limits<double>::infinity())), 0);
  doubles.Insert(5, doubles.SortForm(CValue(std::numeric_limits<double>::infinity())), 0);
  EXPECT_EQ(KeysInOrder(doubles), (std::vector<int64_t>{4, 1, 2, 3, 5}));
}

TEST(RepresentationEntries, EqualKeysOfTwoTablesAreTwoEntriesInTableOrder) {
  CRepresentationEntries entries;
  entries.Reset(false, VT_EMPTY);
  entries.Insert(-3, CValue(), 1);
  entries.Insert(5, CValue(), 1);
  entries.Insert(5, CValue(), 0);
  entries.Insert(-3, CValue(), 0);
  entries.Insert(5, CValue(), 0);  // the same entry again replaces it
  ASSERT_EQ(entries.Count(), 4u);
  EXPECT_EQ(entries.At(0).tableIndex, 0);
  EXPECT_EQ(entries.At(1).key, -3);
  EXPECT_EQ(entries.At(1).tableIndex, 1);
  entries.RemoveTable(0);
  EXPECT_EQ(KeysInOrder(entries), (std::vector<int64_t>{-3, 5}));
  ASSERT_NE(entries.Find(5, 1), nullptr);
  EXPECT_EQ(entries.Find(5, 0), nullptr);
}

// Random inserts and removes of values of every kind never break the order.
TEST(RepresentationEntries, RandomMixedChangesKeepAStrictOrder) {
  std::mt19937 random(7);
  const CValue kinds[] = {CValue(),      Null(),       CValue(1.5),  CValue(-2.0),
                          CValue(std::numeric_limits<double>::quiet_NaN()),
                          CValue("9"),   CValue("10"), CValue(9),    CValue(10u),
                          CValue(int64_t{-4}), CValue(1.5000000001)};
  CRepresentationEntries entries;
  entries.Reset(true, VT_R8);
  std::set<int64_t> keys;
  for (int step = 0; step < 3000; ++step) {
    const int64_t key = static_cast<int64_t>(random() % 200) - 100;
    if (random() % 3 == 0) {
      entries.Remove(key, 0);
      keys.erase(key);
    } else {
      entries.Insert(key, entries.SortForm(kinds[random() % std::size(kinds)]), 0);
      keys.insert(key);
    }
  }
  ASSERT_EQ(entries.Count(), keys.size());
  for (size_t i = 0; i < entries.Count(); ++i) {
    const CRepresentationEntry& entry = entries.At(i);
    EXPECT_EQ(entries.Find(entry.key, 0), &entry);
    EXPECT_EQ(entries.IndexOf(entry), i);
  }
}

// Random changes, a removal one time in `removeOneIn`, applied to the
// entries and to a plain ordered set of the same values and keys; `draw`
// gives a value and the form the set orders it by.
template <class Draw>
void ExpectRandomChangesMatchAPlainOrderedSet(VARTYPE type, uint32_t seed, int steps, int64_t keys,
                                              uint32_t removeOneIn, Draw draw) {
  using Ordered = decltype(draw(seed).second);
  std::mt19937 random(seed);
  CRepresentationEntries entries;
  entries.Reset(true, type);
  std::map<int64_t, Ordered> values;
  std::set<std::pair<Ordered, int64_t>> model;
  for (int step = 0; step < steps; ++step) {
    const int64_t key = static_cast<int64_t>(random() % static_cast<uint64_t>(keys));
    auto known = values.find(key);
    if (known != values.end()) model.erase({known->second, key});
    if (random() % removeOneIn == 0) {
      entries.Remove(key, 0);
      values.erase(key);
      continue;
    }
    const auto [value, ordered] = draw(static_cast<uint32_t>(random()));
    entries.Apply(key, 0, true, entries.SortForm(value));
    values[key] = ordered;
    model.insert({ordered, key});
  }
  ASSERT_EQ(entries.Count(), model.size());
  size_t index = 0;
  for (const auto& [ordered, key] : model) {
    ASSERT_EQ(entries.At(index).key, key) << index;
    ASSERT_EQ(entries.IndexOf(*entries.Find(key, 0)), index);
    ++index;
  }
  EXPECT_EQ(KeysInOrder(entries).size(), model.size());
}

// Many entries over many blocks, prices all apart.
TEST(RepresentationEntries, LargeRandomChangesMatchAPlainOrderedSet) {
  ExpectRandomChangesMatchAPlainOrderedSet(VT_R8, 11, 40000, 5000, 4, [](uint32_t draw) {
    const double value = 100.0 * draw / 4294967296.0;
    return std::make_pair(CValue(value), value);
  });
}

// Runs of one order that span many blocks: a few prices shared by thousands
// of keys, and texts (which all share one order and are told apart by their
// characters). Every change must still find its entry and its place.
TEST(RepresentationEntries, RunsOfOneOrderOverManyBlocksMatchAPlainOrderedSet) {
  ExpectRandomChangesMatchAPlainOrderedSet(VT_R8, 5, 20000, 3000, 5, [](uint32_t draw) {
    const double value = draw % 3;
    return std::make_pair(CValue(value), value);
  });
  ExpectRandomChangesMatchAPlainOrderedSet(VT_BSTR, 5, 20000, 3000, 5, [](uint32_t draw) {
    const std::string text = "t" + std::to_string(draw % 7);
    return std::make_pair(CValue(text.c_str()), text);
  });
  // Texts in a number column order after every number, all in the highest order.
  ExpectRandomChangesMatchAPlainOrderedSet(VT_R8, 9, 20000, 3000, 5, [](uint32_t draw) {
    const std::string text = "t" + std::to_string(draw % 7);
    return std::make_pair(CValue(text.c_str()), text);
  });
}
