/*
 * Tests that an acronym loads from an attribute map: unset attributes fall back to defaults, given
 * ones are kept, and missing, disallowed, out-of-range or non-numeric values throw an error naming
 * the reporting function and the message. Each acronym is loaded through MakeAcronym under the
 * same id. The field tests build a CField from such an acronym and check which values a later
 * LoadAttributes replaces.
 */
#include "catalog/Acronym.h"

#include <gtest/gtest.h>

#include "catalog/Field.h"
#include "tests/catalog/ThrownError.h"

using KvMeta::CAcronym;
using KvMeta::CAttributes;
using KvMeta::CField;
using KvTest::CatchError;
using KvTest::ThrownError;

namespace {
// The id is always "PRICE", so every expected error message begins with "PRICE:".
CAcronym MakeAcronym(const CAttributes& attributes) {
  CAcronym acronym;
  acronym.Load("PRICE", attributes);
  return acronym;
}
}  // namespace

TEST(Acronym, DefaultsAndFullAttributes) {
  // With only fieldtype set, the getters show the defaults: type -1, dectype 3, length 0, hidden,
  // no link.
  const CAcronym plain = MakeAcronym({{"fieldtype", "5"}});
  EXPECT_EQ(plain.GetDisplayName(), "PRICE");
  EXPECT_EQ(plain.GetType(), -1);
  EXPECT_EQ(plain.GetDecType(), 3);
  EXPECT_EQ(plain.GetLength(), 0);
  EXPECT_FALSE(plain.IsVisible());
  EXPECT_EQ(plain.GetLinked(), "");

  const CAcronym full = MakeAcronym({{"fieldtype", "2"}, {"name", "\xD6\xE5\xED\xE0"},
                                     {"dectype", "2"}, {"calctype", "1"}, {"visible", "1"},
                                     {"length", "40"}, {"linked", "D"}, {"viewwidth", "7"},
                                     {"title", "T"}, {"sort", "1"}, {"filter", "1"}});
  EXPECT_EQ(full.GetDisplayName(), "\xD6\xE5\xED\xE0");
  EXPECT_EQ(full.GetFieldType(), 2);
  EXPECT_EQ(full.GetDecType(), 2);
  EXPECT_EQ(full.GetCalcType(), 1);
  EXPECT_TRUE(full.IsVisible());
  EXPECT_EQ(full.GetLength(), 40);
  EXPECT_EQ(full.GetLinked(), "D");
  EXPECT_EQ(full.GetViewWidth(), 7);
  EXPECT_EQ(full.GetTitle(), "T");
  EXPECT_TRUE(full.IsSortable());
  EXPECT_TRUE(full.IsFilterable());
}

// where names the function that reports the error; what is its full message.
struct AcronymErrorCase { CAttributes attributes; const wchar_t* where; const wchar_t* what; };

TEST(Acronym, RejectsMissingBadAndMisplacedAttributes) {
  // The empty map fails while {fieldtype 5} alone loads, so fieldtype is the mandatory attribute
  // here.
  const AcronymErrorCase cases[] = {
      {{}, L"KvMeta::LoadIntAttr", L"PRICE: Missing mandatory attribute"},
      {{{"fieldtype", "5"}, {"type", "3"}}, L"CAcronym(CField)::LoadAttributes",
       L"PRICE: \"type\" attribute is not allowed here, use \"fieldtype\" instead."},
      // "type" is read by the base first, so a bad one reports the range.
      {{{"fieldtype", "5"}, {"type", "0"}}, L"KvMeta::LoadIntAttr", L"PRICE: Value out of range in attribute"},
      {{{"fieldtype", "5"}, {"length", "0"}}, L"KvMeta::LoadIntAttr", L"PRICE: Value out of range in attribute"},
      {{{"fieldtype", "5"}, {"dectype", "3"}}, L"KvMeta::LoadIntAttr", L"PRICE: Value out of range in attribute"},
      {{{"fieldtype", "5"}, {"visible", "yes"}}, L"KvMeta::LoadIntAttr", L"PRICE: Invalid number in attribute"},
      {{{"fieldtype", "-1"}}, L"KvMeta::LoadIntAttr", L"PRICE: Value out of range in attribute"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CatchError([&] { MakeAcronym(c.attributes); }), (ThrownError{c.where, c.what}));
}

// A null length or viewWidth leaves that attribute out of the map; width is the view width
// expected.
struct WidthCase { int32_t fieldType; const char* length; const char* viewWidth; int32_t width; };
// For fieldtype 2, length 5 gives 5, but length 40 with viewwidth 0 gives 12. An explicit
// viewwidth 30 wins over length 40. Fieldtype 16 with no length gives 10, and fieldtype 9 gives 0.
const WidthCase kWidths[] = {
    {2, "40", "0", 12}, {2, "5", nullptr, 5}, {16, nullptr, nullptr, 10},
    {9, "8", nullptr, 0}, {2, "40", "30", 30},
};

TEST(Acronym, ViewWidthIsWorkedOutFromTypeWhenNotGiven) {
  for (const auto& c : kWidths) {
    CAttributes attributes{{"fieldtype", std::to_string(c.fieldType)}};
    if (c.length) attributes["length"] = c.length;
    if (c.viewWidth) attributes["viewwidth"] = c.viewWidth;
    EXPECT_EQ(MakeAcronym(attributes).GetViewWidth(), c.width) << c.fieldType;
  }
}

// The field starts as a copy of the acronym, parents included, and its num is -1 until loaded.
TEST(Field, StartsAsItsAcronymAndOverridesOnlyWhatItGives) {
  CAcronym acronym = MakeAcronym({{"fieldtype", "2"}, {"name", "Price"}, {"length", "40"},
                                  {"title", "Old"}, {"visible", "1"}});
  acronym.GetParents().Add("BLOCK");
  CField field(acronym);
  EXPECT_EQ(field.GetNum(), -1);
  // Only num, title and default change; an empty default still counts as given, so HasDefault
  // turns true.
  field.LoadAttributes("PRICE", {{"num", "4"}, {"title", "New"}, {"default", ""}});
  EXPECT_EQ(field.GetKind(), KvMeta::KindField);
  EXPECT_EQ(field.GetId(), "PRICE");
  EXPECT_EQ(field.GetDisplayName(), "Price");
  EXPECT_EQ(field.GetTitle(), "New");
  EXPECT_EQ(field.GetFieldType(), 2);
  EXPECT_EQ(field.GetLength(), 40);
  EXPECT_TRUE(field.IsVisible());
  EXPECT_TRUE(field.GetParents().Contains("BLOCK"));
  EXPECT_EQ(field.GetNum(), 4);
  EXPECT_TRUE(field.HasDefault());
  EXPECT_EQ(field.GetDefault(), "");
}

TEST(Field, NeedsANumberAndRefusesType) {
  const CAcronym acronym = MakeAcronym({{"fieldtype", "2"}});
  // A field needs "num" even when fieldtype is present, so the missing-attribute error comes
  // first.
  EXPECT_EQ(CatchError([&] { CField(acronym).LoadAttributes("PRICE", {{"fieldtype", "9"}}); }),
            (ThrownError{L"KvMeta::LoadIntAttr", L"PRICE: Missing mandatory attribute"}));
  // With num present, "type" is refused with the same message the acronym gives.
  EXPECT_EQ(CatchError([&] { CField(acronym).LoadAttributes("PRICE", {{"num", "1"}, {"type", "2"}}); }),
            (ThrownError{L"CAcronym(CField)::LoadAttributes",
                         L"PRICE: \"type\" attribute is not allowed here, use \"fieldtype\" instead."}));
}
