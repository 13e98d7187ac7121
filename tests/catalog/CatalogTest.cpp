/*
 * Tests the catalog's look-ups on a small catalog built in code. It covers find by id and kind,
 * filtered and indexed lists, the generated markets dictionary, duplicate ids, Clear, and the
 * empty objects made per section name. Each list-returning call replaces the output vector's
 * contents, which the fixture's pre-filled vector lets the tests check.
 */
#include "catalog/Catalog.h"

#include <gtest/gtest.h>

#include "tests/catalog/CatalogBuilder.h"
#include "tests/catalog/ThrownError.h"

using KvMeta::CCatalog;
using KvMeta::CCatalogObject;
using KvTest::CatchError;
using KvTest::ThrownError;

namespace {

std::vector<std::string> Ids(const std::vector<const CCatalogObject*>& objects) {
  std::vector<std::string> ids;
  for (const auto* object : objects) ids.push_back(object->GetId());
  return ids;
}

using Ids_t = std::vector<std::string>;

class CatalogLookups : public ::testing::Test {
 protected:
  void SetUp() override {
    KvTest::CCatalogBuilder build(m_catalog);
    // Load order is B1, M1, M2, T1, T2, X1, T3, D1, and the list results below follow it.
    build.Block("B1");
    build.Market("M1", {{"name", "Main"}});
    build.Market("M2");
    build.Table("T1", {{"type", "4"}}).GetParents().Add("M1");
    build.Table("T2", {{"type", "1"}}).GetParents().Add("M2");
    build.Transaction("X1", {{"type", "4"}}).GetParents().Add("M1");
    build.Table("T3", {{"type", "4"}}).GetParents().Add("M1");
    build.Dictionary("D1", {});
  }
  CCatalog m_catalog;
  // Starts with one null entry, so each look-up is seen to clear the vector before filling it.
  std::vector<const CCatalogObject*> m_out{nullptr};
};

}  // namespace

TEST(Catalog, StartsEmptyWithTheEmptyVersion) {
  CCatalog catalog;
  EXPECT_EQ(catalog.GetVersion(), "000000.00");
  EXPECT_EQ(catalog.GetName(), "");
  EXPECT_EQ(catalog.GetObjectCount(), 0);
  EXPECT_TRUE(catalog.GetStrictCheck());
  catalog.Rank();
  EXPECT_TRUE(catalog.GetRankedObjects().empty());
}

TEST_F(CatalogLookups, FindObjectHonoursKind) {
  EXPECT_EQ(m_catalog.FindObject("T1", KvMeta::KindTransaction), nullptr);
  EXPECT_EQ(m_catalog.FindObject("T1")->GetId(), "T1");
  EXPECT_EQ(m_catalog.FindObject("T1", KvMeta::KindTable)->GetId(), "T1");
  // Ids are matched case-sensitively.
  EXPECT_EQ(m_catalog.FindObject("t1"), nullptr);
  EXPECT_EQ(m_catalog.GetObject(0)->GetId(), "B1");
}

TEST_F(CatalogLookups, GetObjectsFiltersByKindTypeAndParentInLoadOrder) {
  // Type 0 applies no type filter; kind Table leaves out X1 even though it shares the parent M1.
  m_catalog.GetObjects(KvMeta::KindTable, 0, "M1", m_out);
  EXPECT_EQ(Ids(m_out), (Ids_t{"T1", "T3"}));
  // KindAny takes the transaction too, still in load order.
  m_catalog.GetObjects(KvMeta::KindAny, 4, nullptr, m_out);
  EXPECT_EQ(Ids(m_out), (Ids_t{"T1", "X1", "T3"}));
  m_catalog.GetObjects(KvMeta::KindAny, 0, "M2", m_out);
  EXPECT_EQ(Ids(m_out), (Ids_t{"T2"}));
  m_catalog.GetObjectsOfKind(KvMeta::KindMarket, m_out);
  EXPECT_EQ(Ids(m_out), (Ids_t{"M1", "M2"}));
  // Fields are held in table structures, not in the catalog's object list, so no object has this
  // kind.
  m_catalog.GetObjectsOfKind(KvMeta::KindField, m_out);
  EXPECT_TRUE(m_out.empty());
}

TEST_F(CatalogLookups, GetIndexedObjectsNeedsKindTypeAndParent) {
  m_catalog.GetIndexedObjects(KvMeta::KindTable, 4, "M1", m_out);
  EXPECT_EQ(Ids(m_out), (Ids_t{"T1", "T3"}));
  m_catalog.GetIndexedObjects(KvMeta::KindTable, 4, "M2", m_out);
  EXPECT_TRUE(m_out.empty());
  // The leftover entry shows that a look-up finding nothing still clears the output.
  m_out.push_back(nullptr);
  m_catalog.GetIndexedObjects(KvMeta::KindTable, 99, "M1", m_out);
  EXPECT_TRUE(m_out.empty());
  m_catalog.GetIndexedObjects(KvMeta::KindTransaction, 4, "M1", m_out);
  EXPECT_EQ(Ids(m_out), (Ids_t{"X1"}));
}

TEST_F(CatalogLookups, MarketsDictionaryListsMarketsWithTheirNames) {
  m_catalog.AddMarketsDictionary();
  const auto* markets = static_cast<const KvMeta::CDictionary*>(
      m_catalog.FindObject("markets", KvMeta::KindDictionary));
  ASSERT_NE(markets, nullptr);
  // The markets dictionary is appended after every existing object.
  EXPECT_EQ(m_catalog.GetObject(m_catalog.GetObjectCount() - 1), markets);
  EXPECT_TRUE(markets->IsStatic());
  EXPECT_EQ(markets->GetType(), 2);
  ASSERT_EQ(markets->GetEntryCount(), 2);
  EXPECT_EQ(markets->GetEntryId(0), "M1");
  EXPECT_EQ(markets->GetEntryName(0), "Main");
  // M2 was given no name, so its entry name falls back to its id.
  EXPECT_EQ(markets->GetEntryName(1), "M2");
}

TEST_F(CatalogLookups, DuplicateIdIsRefusedAndClearKeepsVersion) {
  // Ids are unique across kinds: a block may not reuse a table's id.
  EXPECT_EQ(CatchError([&] { KvTest::CCatalogBuilder(m_catalog).Block("T1"); }),
            (ThrownError{L"KvMeta::CCatalog::AddObject", L"T1: Duplicate catalog object found"}));
  // AddMarketsDictionary is refused once any object already has the id markets.
  EXPECT_EQ(CatchError([&] { KvTest::CCatalogBuilder(m_catalog).Dictionary("markets", {});
                             m_catalog.AddMarketsDictionary(); }),
            (ThrownError{L"KvMeta::CCatalog::AddObject", L"markets: Duplicate catalog object found"}));
  m_catalog.Clear();
  EXPECT_EQ(m_catalog.GetObjectCount(), 0);
  EXPECT_EQ(m_catalog.FindObject("T1"), nullptr);
  m_catalog.GetIndexedObjects(KvMeta::KindTable, 4, "M1", m_out);
  EXPECT_TRUE(m_out.empty());
  // Clear empties objects and indexes; the version is still the empty one, since nothing set it.
  EXPECT_EQ(m_catalog.GetVersion(), "000000.00");
}

struct SectionCase {
  const char* section;
  int kind;  // KindAny: no object
  int32_t type;
};

// Section names must match exactly, so a capitalised or singular form, an unknown section or an
// empty name gives no object. Dictionaries start with type 1, tables and transactions with 0, and
// acronyms, blocks and markets with -1.
const SectionCase kSections[] = {
    {"acronyms", KvMeta::KindAcronym, -1},   {"dictionaries", KvMeta::KindDictionary, 1},
    {"blocks", KvMeta::KindBlock, -1},       {"markets", KvMeta::KindMarket, -1},
    {"tables", KvMeta::KindTable, 0},        {"transactions", KvMeta::KindTransaction, 0},
    {"Tables", KvMeta::KindAny, 0},          {"table", KvMeta::KindAny, 0},
    {"notes", KvMeta::KindAny, 0},           {"", KvMeta::KindAny, 0},
};

TEST(Catalog, CreateObjectForSectionGivesAnEmptyObjectOfTheSectionsKind) {
  for (const auto& c : kSections) {
    const std::unique_ptr<CCatalogObject> object = CCatalog::CreateObjectForSection(c.section);
    if (c.kind == KvMeta::KindAny) {
      EXPECT_EQ(object, nullptr) << c.section;
      continue;
    }
    ASSERT_NE(object, nullptr) << c.section;
    EXPECT_EQ(object->GetKind(), c.kind) << c.section;
    EXPECT_EQ(object->GetType(), c.type) << c.section;
    EXPECT_EQ(object->GetId(), "") << c.section;
    EXPECT_EQ(object->GetParents().GetCount(), 0) << c.section;
  }
}
