/*
 * Checks how a dictionary is built from attribute pairs: with no "source" it is static and holds
 * its own entries, and with one it depends on that table and needs "key", "value" and, when
 * "filter_by" is given, "filter_value". Entries are loaded one at a time after the attributes, and
 * every error text starts with the dictionary's id. The last test builds a catalog to find the
 * field type of a dictionary's key, or -1 when the source table or key field is missing.
 */
#include "catalog/Dictionary.h"

#include <gtest/gtest.h>

#include "tests/catalog/CatalogBuilder.h"
#include "tests/catalog/ThrownError.h"

using KvMeta::CAttributes;
using KvMeta::CDictionary;
using KvTest::CatchError;
using KvTest::ThrownError;

// With no attributes the dictionary is static, has type 1 and lists no dependencies. A sourced one
// lists exactly its source table.
TEST(Dictionary, StaticHasNoDependencyAndSourcedDependsOnItsTable) {
  CDictionary fixed;
  fixed.LoadAttributes("SIDE", {});
  EXPECT_TRUE(fixed.IsStatic());
  EXPECT_EQ(fixed.GetType(), 1);
  EXPECT_EQ(fixed.GetDependencies().GetCount(), 0);

  CDictionary sourced;
  sourced.LoadAttributes("FIRMS", {{"source", "FIRM"}, {"key", "FIRMID"}, {"value", "FIRMNAME"},
                                   {"filter_by", "KIND"}, {"filter_value", "1"}});
  EXPECT_FALSE(sourced.IsStatic());
  EXPECT_TRUE(sourced.HasFilter());
  EXPECT_EQ(sourced.GetFilterValue(), "1");
  // ASSERT rather than EXPECT, so GetAt(0) is never read from an empty list.
  ASSERT_EQ(sourced.GetDependencies().GetCount(), 1);
  EXPECT_EQ(sourced.GetDependencies().GetAt(0), "FIRM");
}

// Each case leaves out one mandatory attribute. A "filter_by" without "filter_value" counts as
// missing too.
TEST(Dictionary, SourcedNeedsKeyValueAndFilterValue) {
  const CAttributes cases[] = {
      {{"source", "T"}, {"value", "V"}},
      {{"source", "T"}, {"key", "K"}},
      {{"source", "T"}, {"key", "K"}, {"value", "V"}, {"filter_by", "F"}},
  };
  for (const auto& attributes : cases)
    EXPECT_EQ(CatchError([&] { CDictionary().LoadAttributes("D", attributes); }),
              (ThrownError{L"KvMeta::LoadStringAttr", L"D: Missing mandatory attribute"}));
}

TEST(Dictionary, EntriesKeepFileOrderAndRejectBadOrRepeatedIds) {
  CDictionary numbered;
  numbered.LoadAttributes("SIDE", {});
  // Ids stay in load order, not sorted: "1" stays before "0".
  numbered.LoadEntryFromAttributes({{"id", "1"}, {"name", "Buy"}});
  numbered.LoadEntryFromAttributes({{"id", "0"}, {"name", "Sell"}});
  ASSERT_EQ(numbered.GetEntryCount(), 2);
  EXPECT_EQ(numbered.GetEntryId(1), "0");
  EXPECT_EQ(numbered.GetEntryName(0), "Buy");

  const wchar_t* where = L"KvMeta::CDictionary::LoadEntryFromAttributes";
  // For a numeric dictionary, "00" is refused just as "B" is.
  for (const char* id : {"00", "B"})
    EXPECT_EQ(CatchError([&] { numbered.LoadEntryFromAttributes({{"id", id}, {"name", "x"}}); }),
              (ThrownError{where, L"SIDE: Invalid id value, must be integer"}));
  EXPECT_EQ(CatchError([&] { numbered.LoadEntryFromAttributes({{"id", "1"}, {"name", "x"}}); }),
            (ThrownError{where, L"SIDE: Duplicate entry in dictionary"}));
  // A missing name is reported by the shared attribute reader, not by the entry loader.
  EXPECT_EQ(CatchError([&] { numbered.LoadEntryFromAttributes({{"id", "5"}}); }),
            (ThrownError{L"KvMeta::LoadStringAttr", L"SIDE: Missing mandatory attribute"}));

  CDictionary texts;
  texts.LoadAttributes("CODES", {{"type", "2"}});
  // A dictionary of type 2 accepts the text id "B".
  texts.LoadEntryFromAttributes({{"id", "B"}, {"name", "x"}});
  EXPECT_EQ(texts.GetEntryCount(), 1);
  // The refused loads above added nothing to the numbered dictionary.
  EXPECT_EQ(numbered.GetEntryCount(), 2);
}

TEST(Dictionary, KeyFieldTypeFollowsStaticTypeOrSourceKeyField) {
  KvMeta::CCatalog catalog;
  KvTest::CCatalogBuilder build(catalog);
  build.Acronym("ID", {{"fieldtype", "9"}});
  build.Acronym("CODE", {{"fieldtype", "2"}});
  // CODE overrides its acronym's fieldtype 2 with 22 in SRC, so BYCODE's key gets 22, the field's
  // own type.
  build.Table("SRC", {{"type", "1"}}, {{"ID", {{"num", "0"}}}, {"CODE", {{"num", "1"}, {"fieldtype", "22"}}}});
  const auto& byCode = build.Dictionary("BYCODE", {{"source", "SRC"}, {"key", "CODE"}, {"value", "ID"}});
  const auto& missing = build.Dictionary("LOST", {{"source", "NOPE"}, {"key", "CODE"}, {"value", "ID"}});
  const auto& noKey = build.Dictionary("NOKEY", {{"source", "SRC"}, {"key", "X"}, {"value", "ID"}});
  const auto& numbered = build.Dictionary("N", {});
  const auto& texts = build.Dictionary("T", {{"type", "7"}});

  EXPECT_EQ(GetDictionaryKeyFieldType(numbered, catalog), 9);
  EXPECT_EQ(GetDictionaryKeyFieldType(texts, catalog), 2);
  EXPECT_EQ(GetDictionaryKeyFieldType(byCode, catalog), 22);
  // An unknown source table, or a key absent from the table, gives -1 rather than throwing.
  EXPECT_EQ(GetDictionaryKeyFieldType(missing, catalog), -1);
  EXPECT_EQ(GetDictionaryKeyFieldType(noKey, catalog), -1);
}
