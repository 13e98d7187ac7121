/*
 * Checks that SortFields orders a structure's fields by number and validates them.
 * GetFieldIndexByNum maps numbers to positions only after a sort. Fill builds each field from a
 * fresh acronym with the given fieldtype and sets "num" only when one is given. Sort returns
 * whatever SortFields threw, or the no-throw marker.
 */
#include "catalog/Structure.h"

#include <gtest/gtest.h>

#include "tests/catalog/ThrownError.h"

using KvMeta::CAcronym;
using KvMeta::CField;
using KvMeta::CStructure;
using KvTest::CatchError;
using KvTest::ThrownError;

namespace {

// A null num leaves the field's number unset.
struct FieldOf { const char* acronym; int32_t fieldType; const char* num; };

void Fill(CStructure& structure, std::initializer_list<FieldOf> fields) {
  for (const auto& f : fields) {
    CAcronym acronym;
    acronym.Load(f.acronym, {{"fieldtype", std::to_string(f.fieldType)}});
    auto field = std::make_unique<CField>(acronym);
    if (f.num != nullptr) field->LoadAttributes(f.acronym, {{"num", f.num}});
    structure.AddField(std::move(field));
  }
}

ThrownError Sort(std::initializer_list<FieldOf> fields, bool strict) {
  CStructure structure;
  Fill(structure, fields);
  return CatchError([&] { structure.SortFields(strict); });
}

}  // namespace

TEST(Structure, SortsByNumberAndFindsPositionsOfGappedNumbers) {
  CStructure structure;
  Fill(structure, {{"C", 2, "3"}, {"A", 9, "0"}, {"B", 2, "1"}});
  // Before SortFields, even an existing number gives -1.
  EXPECT_EQ(structure.GetFieldIndexByNum(0), -1);  // not sorted yet
  structure.SortFields(false);
  ASSERT_EQ(structure.GetFieldCount(), 3);
  EXPECT_EQ(structure.GetField(0).GetId(), "A");
  EXPECT_EQ(structure.GetField(2).GetId(), "C");
  // Numbers 0, 1 and 3 land at positions 0, 1 and 2. The gaps at 2 and 4 give -1.
  const int expected[] = {0, 1, -1, 2, -1};
  for (int num = 0; num < 5; ++num) EXPECT_EQ(structure.GetFieldIndexByNum(num), expected[num]) << num;
  EXPECT_EQ(structure.GetFieldIndexByNum(-1), -1);
  EXPECT_EQ(structure.FindField("B"), &structure.GetField(1));
  EXPECT_EQ(structure.FindField("Z"), nullptr);
}

// A number of two billion is found exactly, and its neighbour gives -1.
TEST(Structure, HugeFieldNumbersCostNoMemory) {
  CStructure structure;
  Fill(structure, {{"A", 9, "0"}, {"B", 2, "2000000000"}});
  structure.SortFields(false);
  EXPECT_EQ(structure.GetFieldIndexByNum(2000000000), 1);
  EXPECT_EQ(structure.GetFieldIndexByNum(1999999999), -1);
}

struct SortCase {
  std::initializer_list<FieldOf> fields;
  bool strict;
  // A null "what" means the case must not throw.
  const wchar_t* what;  // null: accepted
};

// Strict mode wants numbers 0..n-1 with no gap and field 0 of fieldtype 9 (22 also passes).
// Non-strict mode allows gaps. Only I_NONE may repeat as an acronym. Numbers must differ, and an
// unset number fails the ">= 0" check.
TEST(Structure, ChecksAcronymsNumbersAndStrictKey) {
  const SortCase cases[] = {
      {{}, true, nullptr},
      {{{"A", 9, "0"}, {"B", 2, "1"}, {"C", 2, "3"}}, false, nullptr},
      {{{"A", 9, "0"}, {"B", 2, "1"}, {"C", 2, "3"}}, true, L"field numbers in structure are invalid"},
      {{{"A", 9, "1"}, {"B", 2, "2"}}, true, L"field numbers in structure are invalid"},
      {{{"A", 22, "0"}, {"B", 2, "1"}}, true, nullptr},
      {{{"A", 2, "0"}, {"B", 9, "1"}}, true, L"field 0 must be unsigned long (fieldtype=9)"},
      {{{"I_NONE", 2, "0"}, {"I_NONE", 2, "1"}, {"A", 2, "2"}}, false, nullptr},
      {{{"A", 2, "0"}, {"I_NONE", 2, "1"}, {"A", 2, "2"}}, false,
       L"field acronyms in structure should be different (or I_NONE)"},
      {{{"A", 2, "0"}, {"B", 2, "0"}}, false, L"field numbers in structure should be different"},
      {{{"A", 2, "0"}, {"B", 2, nullptr}}, false, L"field numbers in structure should be >= 0"},
  };
  for (const auto& c : cases) {
    const ThrownError thrown = Sort(c.fields, c.strict);
    // A case that should pass is checked on "where" alone, and streaming "thrown" shows what was
    // thrown if it did throw.
    if (c.what == nullptr)
      EXPECT_EQ(thrown.where, L"(nothing thrown)") << thrown;
    else
      EXPECT_EQ(thrown, (ThrownError{L"KvMeta::CStructure::SortFields", c.what}));
  }
}
