/*
 * Checks adding a resource to an already loaded catalog. Only the resource's acronyms and tables
 * are taken, and only the attributes and structure of each table. The base catalog keeps its
 * version and name. Each option calculation table starts with copies of the fields of the base
 * table it extends. A resource that fails at any stage leaves the catalog as it was. SetUp loads
 * the base for every fixture test. The helpers turn the catalog into id lists (load order, ranked
 * order, fields with numbers) so that results compare as whole vectors.
 */
#include "catalog/KvMetaResourceParser.h"

#include <gtest/gtest.h>

#include "catalog/Catalog.h"
#include "catalog/TableDef.h"
#include "tests/catalog/Mutation.h"
#include "tests/catalog/ThrownError.h"

using KvMeta::CCatalog;
using KvMeta::CTableDef;
using KvTest::CatchError;
using KvTest::ThrownError;

namespace {

using Ids = std::vector<std::string>;

// The catalog a resource is added to: the three tables the option
// calculation tables extend, each with fields of its own.
const std::string kBase = R"(<catalog ver="000001.00" name="Base">
 <acronyms>
  <ID fieldtype="9"/>
  <PRICE fieldtype="5" title="Price"/>
  <NAME fieldtype="2" length="20"/>
 </acronyms>
 <blocks><TRADING/></blocks>
 <tables>
  <QUOTES_PSFU type="4"><struct><ID num="0"/><PRICE num="1" title="Last"/></struct></QUOTES_PSFU>
  <QUOTES_PSOP type="4"><struct><ID num="0"/><NAME num="1"/></struct></QUOTES_PSOP>
  <PORTFOLIO_PSFU type="5"><struct><ID num="0"/></struct></PORTFOLIO_PSFU>
 </tables>
</catalog>)";

// Of every section only the acronyms and tables count, and of a table only
// its attributes and structure: its parent and dependency would fail the check.
const std::string kResource = R"(<catalog ver="000009.00" name="Resource">
 <acronyms><STRIKE fieldtype="5"/></acronyms>
 <dictionaries><KINDS><entry id="1" name="a"/></KINDS></dictionaries>
 <blocks><EXTRA/></blocks>
 <markets><SPB/></markets>
 <transactions><calc type="3"><struct><ID num="0"/></struct></calc></transactions>
 <tables>
  <GREEKS type="17">
   <parents><NOPE/></parents>
   <dependencies><NOPE/></dependencies>
   <struct><ID num="0"/><STRIKE num="1" title="Strike"/></struct>
  </GREEKS>
  <FUTURES_CALCOPTION type="4">
   <struct><STRIKE num="7" base="PRICE" default="0"/><NAME name="Series"/></struct>
  </FUTURES_CALCOPTION>
  <OPTION_CALCOPTION type="4"><struct><STRIKE/></struct></OPTION_CALCOPTION>
  <PORTFOLIO_CALCOPTION type="4"><struct><STRIKE/></struct></PORTFOLIO_CALCOPTION>
 </tables>
</catalog>)";

// Ids in the order GetObject indexes them, which shows where added objects land.
Ids LoadOrder(const CCatalog& catalog) {
  Ids ids;
  for (int i = 0; i < catalog.GetObjectCount(); ++i) ids.push_back(catalog.GetObject(i)->GetId());
  return ids;
}

// Ids in the order GetRankedObjects returns them.
Ids RankedIds(const CCatalog& catalog) {
  Ids ids;
  for (const auto* object : catalog.GetRankedObjects()) ids.push_back(object->GetId());
  return ids;
}

// "id=num" for each field of the table, in position order.
Ids Fields(const CCatalog& catalog, const char* table) {
  // The named object must exist and be a table, because the lookup result is dereferenced and cast
  // without a check.
  const auto& structure = static_cast<const CTableDef&>(*catalog.FindObject(table)).GetStructure();
  Ids fields;
  for (int i = 0; i < structure.GetFieldCount(); ++i)
    fields.push_back(structure.GetField(i).GetId() + "=" + std::to_string(structure.GetField(i).GetNum()));
  return fields;
}

class ResourceParser : public ::testing::Test {
 protected:
  void SetUp() override { m_catalog.LoadFile(kBase.data(), kBase.size()); }

  void Add(const std::string& text) { m_catalog.AddFromResource(text.data(), text.size()); }

  CCatalog m_catalog;
};

}  // namespace

// KINDS, EXTRA, SPB and calc never appear, so dictionaries, blocks, markets and transactions are
// skipped. The new acronym and tables come after the base objects, in the resource's order.
TEST_F(ResourceParser, TakesAcronymsAndTablesOnly) {
  Ids expected = LoadOrder(m_catalog);
  Add(kResource);
  for (const char* id : {"STRIKE", "GREEKS", "FUTURES_CALCOPTION", "OPTION_CALCOPTION", "PORTFOLIO_CALCOPTION"})
    expected.push_back(id);
  EXPECT_EQ(LoadOrder(m_catalog), expected);
  // The resource's "000009.00" and "Resource" are ignored. The base's version and name stay.
  EXPECT_EQ(m_catalog.GetVersion(), "000001.00");
  EXPECT_EQ(m_catalog.GetName(), "Base");

  const auto& greeks = static_cast<const CTableDef&>(*m_catalog.FindObject("GREEKS", KvMeta::KindTable));
  EXPECT_EQ(greeks.GetType(), 17);
  // GREEKS drops its parents and dependencies, which both name the unknown NOPE.
  EXPECT_EQ(greeks.GetParents().GetCount(), 0);
  EXPECT_EQ(greeks.GetDependencies().GetCount(), 0);
  EXPECT_EQ(Fields(m_catalog, "GREEKS"), (Ids{"ID=0", "STRIKE=1"}));
  EXPECT_EQ(greeks.GetStructure().FindField("STRIKE")->GetTitle(), "Strike");
  // New tables take their place in the ranked order among the base tables rather than after them,
  // and PORTFOLIO_PSFU ends up last.
  EXPECT_EQ(RankedIds(m_catalog), (Ids{"GREEKS", "QUOTES_PSFU", "QUOTES_PSOP", "FUTURES_CALCOPTION",
                                       "OPTION_CALCOPTION", "PORTFOLIO_CALCOPTION", "PORTFOLIO_PSFU"}));
}

// Each option calculation table begins with a copy of the fields of the table
// it extends and numbers its own after them, whatever "num" says.
TEST_F(ResourceParser, OptionTablesStartWithTheFieldsOfTheTableTheyExtend) {
  // FUTURES_CALCOPTION copies ID and PRICE from QUOTES_PSFU as 0 and 1. Its STRIKE (num="7") then
  // becomes 2 and NAME becomes 3. OPTION_CALCOPTION copies from QUOTES_PSOP, and
  // PORTFOLIO_CALCOPTION copies from PORTFOLIO_PSFU.
  Add(kResource);
  EXPECT_EQ(Fields(m_catalog, "FUTURES_CALCOPTION"), (Ids{"ID=0", "PRICE=1", "STRIKE=2", "NAME=3"}));
  EXPECT_EQ(Fields(m_catalog, "OPTION_CALCOPTION"), (Ids{"ID=0", "NAME=1", "STRIKE=2"}));
  EXPECT_EQ(Fields(m_catalog, "PORTFOLIO_CALCOPTION"), (Ids{"ID=0", "STRIKE=1"}));

  const auto& futures = static_cast<const CTableDef&>(*m_catalog.FindObject("FUTURES_CALCOPTION")).GetStructure();
  // The copied PRICE keeps the base field's title "Last".
  EXPECT_EQ(futures.GetField(1).GetTitle(), "Last");
  // The copy is a separate object, not a pointer to QUOTES_PSFU's field.
  EXPECT_NE(&futures.GetField(1),
            static_cast<const CTableDef&>(*m_catalog.FindObject("QUOTES_PSFU")).GetStructure().FindField("PRICE"));
  // The resource's own field attributes are kept: base, default and the display name "Series".
  EXPECT_EQ(futures.GetField(2).GetBase(), "PRICE");
  EXPECT_TRUE(futures.GetField(2).HasDefault());
  EXPECT_EQ(futures.GetField(3).GetDisplayName(), "Series");
}

// With no table to extend, the fields are numbered from 0, ignoring num="5". The empty catalog
// keeps version "000000.00".
TEST(ResourceParserAlone, OptionTableWithoutItsBaseNumbersFromZero) {
  CCatalog catalog;
  const std::string resource = R"(<catalog><acronyms><ID fieldtype="9"/><STRIKE fieldtype="5"/></acronyms>
<tables><OPTION_CALCOPTION type="4"><struct><ID num="5"/><STRIKE/></struct></OPTION_CALCOPTION></tables></catalog>)";
  catalog.AddFromResource(resource.data(), resource.size());
  EXPECT_EQ(Fields(catalog, "OPTION_CALCOPTION"), (Ids{"ID=0", "STRIKE=1"}));
  EXPECT_EQ(catalog.GetVersion(), "000000.00");
}

// Each row breaks the fixture at a different stage: root element, XML structure (the parser's line
// number is in the text), acronym lookup, mandatory num, disallowed attribute, duplicate with a
// base table (both GREEKS tags are renamed), name case, linked dictionary and field number
// sorting.
const KvTest::Mutation kFaults[] = {
    {"<catalog ver", "<catalogue ver", L"CKvMetaParser::StartElement",
     L"Invalid root element name (must be 'catalog')"},
    {"</GREEKS>", "</GREEK>", L"KvMeta::CCatalog::AddFromResource", L"mismatched tag Line: 12"},
    {"</catalog>", "", L"KvMeta::CCatalog::AddFromResource", L"no element found Line: 19"},
    {R"(<ID num="0"/><STRIKE num="1")", R"(<ID num="0"/><VEGA num="1")", L"CKvMetaParser::StartElement",
     L"GREEKS: Acronym not found: VEGA"},
    {R"(<STRIKE num="1" title)", R"(<STRIKE title)", L"KvMeta::LoadIntAttr", L"STRIKE: Missing mandatory attribute"},
    {R"(<STRIKE fieldtype="5"/>)", R"(<STRIKE fieldtype="5" type="1"/>)", L"CAcronym(CField)::LoadAttributes",
     L"STRIKE: \"type\" attribute is not allowed here, use \"fieldtype\" instead."},
    {"GREEKS", "QUOTES_PSOP", L"KvMeta::CCatalog::AddObject", L"QUOTES_PSOP: Duplicate catalog object found"},
    {"GREEKS", "Greeks", L"KvMeta::CCatalog::CheckCatalog", L"Greeks: table name must be in capital letters"},
    {R"(<STRIKE fieldtype="5"/>)", R"(<STRIKE fieldtype="5" linked="NOPE"/>)", L"KvMeta::CCatalog::PostProcess",
     L"GREEKS: Linked field points to unknown dictionary"},
    {R"(<STRIKE num="1" title)", R"(<STRIKE num="0" title)", L"KvMeta::CStructure::SortFields",
     L"GREEKS: field numbers in structure should be different"},
};

// After every refused variant, the load order and ranked order must match the base. The unchanged
// resource must then still add: any GREEKS left behind would make it fail as a duplicate.
TEST_F(ResourceParser, RefusedResourceLeavesTheCatalogAsItWas) {
  const Ids loaded = LoadOrder(m_catalog);
  const Ids ranked = RankedIds(m_catalog);
  for (const auto& fault : kFaults) {
    const std::string text = KvTest::ReplaceAll(kResource, fault.find, fault.replace);
    // Streaming the replacement text labels which row failed.
    EXPECT_EQ(CatchError([&] { Add(text); }), (ThrownError{fault.where, fault.what})) << fault.replace;
    EXPECT_EQ(LoadOrder(m_catalog), loaded) << fault.replace;
    EXPECT_EQ(RankedIds(m_catalog), ranked) << fault.replace;
  }
  Add(kResource);
  EXPECT_EQ(Fields(m_catalog, "FUTURES_CALCOPTION"), (Ids{"ID=0", "PRICE=1", "STRIKE=2", "NAME=3"}));
}
