/*
 * Builds catalogs in code and runs PostProcess, CheckCatalog and Rank on them, in that order, to
 * pin down the ranking of tables and the errors each step raises. In every test here only tables
 * appear in the ranked list. Dictionaries and transactions can be dependencies but are never
 * ranked themselves.
 */
#include <gtest/gtest.h>

#include "catalog/Catalog.h"
#include "tests/catalog/CatalogBuilder.h"
#include "tests/catalog/ThrownError.h"

using KvMeta::CCatalog;
using KvTest::CatchError;
using KvTest::CCatalogBuilder;
using KvTest::ThrownError;

namespace {

std::vector<std::string> RankedIds(const CCatalog& catalog) {
  std::vector<std::string> ids;
  for (const auto* object : catalog.GetRankedObjects()) ids.push_back(object->GetId());
  return ids;
}

using Ids = std::vector<std::string>;

// Acronyms every table here uses: a key and a name field.
void AddKeyAcronyms(CCatalogBuilder& build) {
  build.Acronym("ID", {{"fieldtype", "9"}});
  build.Acronym("NAME", {{"fieldtype", "2"}});
}

// A table keyed by ID whose NAME field may link to a dictionary.
KvMeta::CTableDef& KeyedTable(CCatalogBuilder& build, const std::string& id, const char* type,
                              const char* linked = nullptr, const char* addressed = "0") {
  // NAME takes num 1 after ID's 0, so the structure has no gap. The link to a dictionary is set on
  // that field only when one is given.
  KvMeta::CAttributes name{{"num", "1"}};
  if (linked) name["linked"] = linked;
  return build.Table(id, {{"type", type}, {"addressed", addressed}},
                     {{"ID", {{"num", "0"}}}, {"NAME", name}});
}

// PostProcess sorts structures and resolves linked fields, as its errors below show, so
// CheckCatalog and Rank must run on its result.
void Finish(CCatalog& catalog) {
  catalog.PostProcess();
  catalog.CheckCatalog();
  catalog.Rank();
}

}  // namespace

TEST(CatalogRank, AddressedFirstThenByTypePriority) {
  CCatalog catalog;
  CCatalogBuilder build(catalog);
  AddKeyAcronyms(build);
  KeyedTable(build, "ONE", "1");
  KeyedTable(build, "FOUR", "4");
  KeyedTable(build, "ONE_ADDRESSED", "1", nullptr, "1");
  Finish(catalog);
  // Addressed tables come first whatever their type. Of the other two, type 4 ranks above type 1
  // even though ONE was loaded first.
  EXPECT_EQ(RankedIds(catalog), (Ids{"ONE_ADDRESSED", "FOUR", "ONE"}));
}

TEST(CatalogRank, EveryTypeTakesItsPlaceAndTiesKeepLoadOrder) {
  CCatalog catalog;
  CCatalogBuilder build(catalog);
  // Loading from 33 down makes load order the reverse of numeric order. So a descending run in the
  // expected list, such as T33, T32, T31, T27 near the end, is a group of equal priority kept in
  // load order.
  for (int type = 33; type >= 1; --type)
    build.Table("T" + std::to_string(type), {{"type", std::to_string(type)}});
  Finish(catalog);
  // Types named together share a priority; loaded from 33 down, they keep
  // that order among themselves.
  const Ids expected = {"T17", "T4",  "T10", "T28", "T25", "T11", "T21", "T12", "T13",
                        "T14", "T15", "T16", "T18", "T19", "T29", "T20", "T5",  "T6",
                        "T9",  "T2",  "T1",  "T3",  "T8",  "T7",  "T33", "T32", "T31",
                        "T27", "T26", "T24", "T23", "T22", "T30"};
  EXPECT_EQ(RankedIds(catalog), expected);
}

TEST(CatalogRank, SourceTableOfALinkedDictionaryComesFirst) {
  CCatalog catalog;
  CCatalogBuilder build(catalog);
  AddKeyAcronyms(build);
  build.Dictionary("FROM_B", {{"source", "B"}, {"key", "ID"}, {"value", "NAME"}});
  build.Acronym("BREF", {{"fieldtype", "9"}, {"linked", "FROM_B"}});
  // Type 4 alone would rank A before B. But A's BREF field takes the link to FROM_B from its
  // acronym, and FROM_B's source is B. So A gains FROM_B as a dependency and B must be ranked
  // first.
  build.Table("A", {{"type", "4"}}, {{"ID", {{"num", "0"}}}, {"BREF", {{"num", "1"}}}});
  KeyedTable(build, "B", "1");
  Finish(catalog);
  EXPECT_EQ(RankedIds(catalog), (Ids{"B", "A"}));
  EXPECT_TRUE(catalog.FindObject("A")->GetDependencies().Contains("FROM_B"));
}

TEST(CatalogRank, TableLinkedToItsOwnDictionaryHasNoCycle) {
  CCatalog catalog;
  CCatalogBuilder build(catalog);
  AddKeyAcronyms(build);
  build.Acronym("PARENT", {{"fieldtype", "9"}});
  build.Dictionary("SELF", {{"source", "TREE"}, {"key", "ID"}, {"value", "NAME"}});
  // TREE depends on SELF, whose source is TREE itself; this loop back to the same table is not
  // treated as a cycle.
  build.Table("TREE", {{"type", "1"}},
              {{"ID", {{"num", "0"}}}, {"NAME", {{"num", "1"}}}, {"PARENT", {{"num", "2"}, {"linked", "SELF"}}}});
  Finish(catalog);
  EXPECT_EQ(RankedIds(catalog), (Ids{"TREE"}));
}

TEST(CatalogRank, MutualDictionariesAreACycle) {
  CCatalog catalog;
  CCatalogBuilder build(catalog);
  AddKeyAcronyms(build);
  build.Acronym("REF", {{"fieldtype", "9"}});
  build.Dictionary("FROM_A", {{"source", "A"}, {"key", "ID"}, {"value", "NAME"}});
  build.Dictionary("FROM_B", {{"source", "B"}, {"key", "ID"}, {"value", "NAME"}});
  // A needs FROM_B, sourced from B, and B needs FROM_A, sourced from A, so neither can go first.
  // Rank runs on its own so the earlier steps are seen to pass. The cycle error carries no object
  // id, hence the message begins with ": ".
  build.Table("A", {{"type", "1"}}, {{"ID", {{"num", "0"}}}, {"NAME", {{"num", "1"}}}, {"REF", {{"num", "2"}, {"linked", "FROM_B"}}}});
  build.Table("B", {{"type", "1"}}, {{"ID", {{"num", "0"}}}, {"NAME", {{"num", "1"}}}, {"REF", {{"num", "2"}, {"linked", "FROM_A"}}}});
  catalog.PostProcess();
  catalog.CheckCatalog();
  EXPECT_EQ(CatchError([&] { catalog.Rank(); }),
            (ThrownError{L"KvMeta::CCatalog::Rank", L": dependency cycle found"}));
}

TEST(CatalogCheck, DependenciesMustNameDictionariesTablesOrTransactions) {
  CCatalog catalog;
  CCatalogBuilder build(catalog);
  AddKeyAcronyms(build);
  build.Transaction("order", {{"type", "5"}});
  KeyedTable(build, "T", "1").GetDependencies().Add("order");
  Finish(catalog);  // a transaction counts, and its lower-case name is fine
  EXPECT_EQ(RankedIds(catalog), (Ids{"T"}));

  // U is added after Finish, and CheckCatalog runs again over the whole catalog. NAME names an
  // acronym, which is not a kind a dependency may point to.
  static_cast<KvMeta::CTableDef&>(KeyedTable(build, "U", "1")).GetDependencies().Add("NAME");
  EXPECT_EQ(CatchError([&] { catalog.CheckCatalog(); }),
            (ThrownError{L"KvMeta::CCatalog::CheckCatalog", L"U: dependency not found or wrong type: NAME"}));
}

TEST(CatalogCheck, TableNamesMustBeCapitalsInLatinAndCyrillic) {
  // Each of these ids is refused. The message prefix differs with the id, so only the shared tail
  // is matched.
  for (const char* id : {"Quotes", "\xF6\xE5\xED\xFB", "T\xB8"}) {  // "цены", "Tё"
    CCatalog catalog;
    CCatalogBuilder build(catalog);
    build.Table(id, {{"type", "1"}});
    const auto thrown = CatchError([&] { catalog.CheckCatalog(); });
    EXPECT_EQ(thrown.where, L"KvMeta::CCatalog::CheckCatalog");
    EXPECT_NE(thrown.what.find(L": table name must be in capital letters"), std::wstring::npos) << id;
  }
  CCatalog catalog;
  CCatalogBuilder build(catalog);
  // Passing without a throw shows that the underscore and the digit are allowed in a
  // capital-letter table name.
  build.Table("\xD6\xC5\xCD\xDB_1", {{"type", "1"}});  // "ЦЕНЫ_1"
  catalog.CheckCatalog();
}

TEST(CatalogPostProcess, StructureFaultsNameTheTable) {
  CCatalog catalog;
  CCatalogBuilder build(catalog);
  AddKeyAcronyms(build);
  // Field numbers 0 and 2 leave a gap. SortFields refuses it under the default strict check and
  // names the table in the message.
  build.Table("T", {{"type", "1"}}, {{"ID", {{"num", "0"}}}, {"NAME", {{"num", "2"}}}});
  EXPECT_EQ(CatchError([&] { catalog.PostProcess(); }),
            (ThrownError{L"KvMeta::CStructure::SortFields", L"T: field numbers in structure are invalid"}));
  catalog.SetStrictCheck(false);
  // With strict check off, the same gapped structure post-processes, and PostProcess can be run
  // again on the same catalog.
  catalog.PostProcess();
  // A link to an unknown dictionary is still an error with strict check off, and it is reported
  // for a transaction just as for a table.
  build.Transaction("X", {{"type", "1"}}, {{"NAME", {{"num", "1"}, {"linked", "NOWHERE"}}}});
  EXPECT_EQ(CatchError([&] { catalog.PostProcess(); }),
            (ThrownError{L"KvMeta::CCatalog::PostProcess", L"X: Linked field points to unknown dictionary"}));
}
