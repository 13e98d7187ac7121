/*
 * Loads catalogs from XML text, written to a temporary directory or passed as a buffer, and checks
 * what LoadFile and LoadBufferResource produce. Each fault case applies one find/replace to the
 * good fixture and expects a precise where/what pair from CatchError. A failed LoadFile leaves an
 * empty catalog with the empty version, while a refused LoadBufferResource leaves the catalog
 * exactly as it was. Results are compared through load order, the ranked tables and indexed
 * look-ups.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "catalog/Catalog.h"
#include "catalog/Dictionary.h"
#include "catalog/TableDef.h"
#include "tests/catalog/Mutation.h"
#include "tests/catalog/ThrownError.h"
#include "tests/support/TempModuleDirectory.h"

using KvMeta::CCatalog;
using KvTest::CatchError;
using KvTest::ThrownError;

namespace {

// A small but complete catalog: every section, a static and a filtered sourced
// dictionary, a link through the markets dictionary, an ignored section, and
// tables whose dependencies outrank their addressed flag and type.
const std::string kGoodCatalog = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="000123.45" name="Test">
 <acronyms>
  <ID fieldtype="9"/>
  <NAME fieldtype="2" length="40"/>
  <SIDE fieldtype="9" linked="SIDES" title="Side"/>
  <FIRMID fieldtype="2" length="12"/>
  <MARKET fieldtype="2" linked="markets"/>
  <PRICE fieldtype="5"/>
 </acronyms>
 <dictionaries>
  <SIDES><entry id="1" name="Buy"/><entry id="2" name="Sell"/></SIDES>
  <FIRMS source="FIRM" key="FIRMID" value="NAME" filter_by="ID" filter_value="1"/>
 </dictionaries>
 <blocks><TRADING/></blocks>
 <markets><MICEX name="\xCC\xEE\xF1\xEA\xE2\xE0" rank="1"/><RTS/></markets>
 <notes><x><y z="1"/></x></notes>
 <tables>
  <ORDERS type="11" addressed="1">
   <parents><TRADING/><MICEX/></parents>
   <struct>
    <ID num="0"/>
    <SIDE num="1" title="Direction"/>
    <FIRMID num="2" linked="FIRMS"/>
    <MARKET num="3"/>
    <PRICE num="4" default="0"/>
   </struct>
  </ORDERS>
  <FIRM type="1">
   <struct><ID num="0"/><FIRMID num="1"/><NAME num="2"/></struct>
  </FIRM>
  <SECURITIES type="4">
   <dependencies><FIRM/><FIRM/></dependencies>
   <struct><ID num="0"/><NAME num="1"/></struct>
  </SECURITIES>
 </tables>
 <transactions>
  <new_order type="5"><struct><SIDE num="1"/><PRICE num="3"/></struct></new_order>
 </transactions>
</catalog>
)";

// The fixture with "\xCC..." written as the bytes they stand for.
std::string Cp1251(std::string text) {
  // Each match is a four-character escape: a backslash, x and two hex digits. It is replaced by
  // the single byte those digits give, and the next search starts one past it, which is just after
  // the inserted byte.
  for (size_t at = text.find("\\x"); at != std::string::npos; at = text.find("\\x", at + 1))
    text.replace(at, 4, 1, static_cast<char>(std::stoi(text.substr(at + 2, 2), nullptr, 16)));
  return text;
}

// The fixture with its escapes turned into bytes. It is also the default text Mutated works on.
std::string Good() { return Cp1251(kGoodCatalog); }

// The text (the fixture unless given) with every occurrence of `find` replaced.
std::string Mutated(const std::string& find, const std::string& replace, const std::string& text = Good()) {
  // ReplaceAll changes every occurrence. So a find string that is also a tag name, such as
  // SECURITIES, is renamed in both opening and closing tags, and the document stays well-formed.
  return KvTest::ReplaceAll(text, find, replace);
}

std::vector<std::string> RankedIds(const CCatalog& catalog) {
  std::vector<std::string> ids;
  for (const auto* object : catalog.GetRankedObjects()) ids.push_back(object->GetId());
  return ids;
}

class CatalogFile : public ::testing::Test {
 protected:
  std::string Write(const std::string& text, const std::string& name = "zid_catalog.xml") {
    const auto path = m_dir.File(name);
    // Binary mode writes the bytes unchanged, line breaks included. Because of the default name,
    // every call overwrites the same file.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  KvTest::CTempModuleDirectory m_dir;
  CCatalog m_catalog;
};

}  // namespace

TEST_F(CatalogFile, LoadsEveryKindOfObject) {
  m_catalog.LoadFile(Write(Good()));
  EXPECT_EQ(m_catalog.GetVersion(), "000123.45");
  EXPECT_EQ(m_catalog.GetName(), "Test");

  std::vector<std::string> ids;
  // Load order follows the sections of the file: acronyms, dictionaries, blocks, markets, tables,
  // transactions. The markets dictionary is appended after them all, and the notes section adds
  // nothing.
  for (int i = 0; i < m_catalog.GetObjectCount(); ++i) ids.push_back(m_catalog.GetObject(i)->GetId());
  EXPECT_EQ(ids, (std::vector<std::string>{"ID", "NAME", "SIDE", "FIRMID", "MARKET", "PRICE", "SIDES",
                                           "FIRMS", "TRADING", "MICEX", "RTS", "ORDERS", "FIRM",
                                           "SECURITIES", "new_order", "markets"}));
  // ORDERS is addressed, yet FIRM comes first: ORDERS' FIRMID field links FIRMS, whose source is
  // FIRM. SECURITIES also depends on FIRM, and the addressed ORDERS goes before it.
  EXPECT_EQ(RankedIds(m_catalog), (std::vector<std::string>{"FIRM", "ORDERS", "SECURITIES"}));

  const auto& markets = static_cast<const KvMeta::CDictionary&>(*m_catalog.FindObject("markets"));
  ASSERT_EQ(markets.GetEntryCount(), 2);
  EXPECT_EQ(markets.GetEntryName(0), "\xCC\xEE\xF1\xEA\xE2\xE0");
  // RTS has no name attribute, so its entry name falls back to its id.
  EXPECT_EQ(markets.GetEntryName(1), "RTS");
  const auto& sides = static_cast<const KvMeta::CDictionary&>(*m_catalog.FindObject("SIDES"));
  EXPECT_EQ(sides.GetEntryName(1), "Sell");
  // A static dictionary with inline entries depends on no table.
  EXPECT_EQ(sides.GetDependencies().GetCount(), 0);

  const auto& orders = static_cast<const KvMeta::CTableDef&>(*m_catalog.FindObject("ORDERS"));
  EXPECT_TRUE(orders.IsAddressed());
  EXPECT_TRUE(orders.GetParents().Contains("MICEX"));
  EXPECT_TRUE(orders.GetDependencies().Contains("FIRMS"));
  const KvMeta::CField& side = orders.GetStructure().GetField(orders.GetStructure().GetFieldIndexByNum(1));
  // The field's own title overrides the acronym's "Side", while the link to SIDES is inherited
  // from the acronym.
  EXPECT_EQ(side.GetTitle(), "Direction");
  EXPECT_EQ(side.GetLinked(), "SIDES");
  EXPECT_EQ(orders.GetStructure().FindField("FIRMID")->GetLinked(), "FIRMS");
  EXPECT_TRUE(orders.GetStructure().FindField("PRICE")->HasDefault());

  // FIRM is listed twice among SECURITIES' dependencies but counted once.
  EXPECT_EQ(m_catalog.FindObject("SECURITIES")->GetDependencies().GetCount(), 1);
  const auto& order = static_cast<const KvMeta::CTableDef&>(*m_catalog.FindObject("new_order"));
  EXPECT_EQ(order.GetKind(), KvMeta::KindTransaction);
  // new_order's fields are numbered 1 and 3 and still load under strict check. After sorting, num
  // 3 sits at index 1, and the absent num 2 gives -1.
  EXPECT_EQ(order.GetStructure().GetFieldIndexByNum(3), 1);
  EXPECT_EQ(order.GetStructure().GetFieldIndexByNum(2), -1);
  // Elements inside the ignored notes section become no objects.
  EXPECT_EQ(m_catalog.FindObject("x"), nullptr);
}

TEST_F(CatalogFile, LengthsAroundTheChunkSizeLoadTheSame) {
  const std::string good = Good();
  // Keeps length - good.size() - 7 positive for the smallest length; the subtraction is on size_t
  // and would wrap otherwise.
  ASSERT_LT(good.size() + 10, 4095u);
  for (size_t length : {4095u, 4096u, 4097u, 8192u, 8193u}) {
    // A trailing comment pads the document to the exact length.
    const std::string padded = good + "<!--" + std::string(length - good.size() - 7, 'x') + "-->";
    ASSERT_EQ(padded.size(), length);
    CCatalog catalog;
    catalog.LoadFile(Write(padded));
    EXPECT_EQ(catalog.GetVersion(), "000123.45") << length;
    // 16 objects: the 15 declared in the file plus the markets dictionary built after loading.
    EXPECT_EQ(catalog.GetObjectCount(), 16) << length;
    EXPECT_EQ(RankedIds(catalog), (std::vector<std::string>{"FIRM", "ORDERS", "SECURITIES"})) << length;
  }
}

TEST_F(CatalogFile, BufferLoadsLikeTheFile) {
  const std::string good = Good();
  // The pointer-and-size overload parses the text directly, with no path involved.
  m_catalog.LoadFile(good.data(), good.size());
  EXPECT_EQ(m_catalog.GetObjectCount(), 16);
  EXPECT_EQ(RankedIds(m_catalog), (std::vector<std::string>{"FIRM", "ORDERS", "SECURITIES"}));
}

TEST_F(CatalogFile, StrictCheckCanBeTurnedOff) {
  // FIRM's field numbers become 0, 1 and 5, a gap that strict check refuses.
  const std::string gapped = Mutated(R"(<NAME num="2"/></struct>)", R"(<NAME num="5"/></struct>)");
  EXPECT_EQ(CatchError([&] { m_catalog.LoadFile(Write(gapped)); }),
            (ThrownError{L"KvMeta::CStructure::SortFields", L"FIRM: field numbers in structure are invalid"}));
  m_catalog.SetStrictCheck(false);
  // Once strict check is off, the same file loads in full; the failed attempt before it does not
  // stop the catalog being reused.
  m_catalog.LoadFile(Write(gapped));
  EXPECT_EQ(m_catalog.GetObjectCount(), 16);
}

const KvTest::Mutation kMutations[] = {
    {"<catalog ver", "<Catalog ver", L"CKvMetaParser::StartElement",
     L"Invalid root element name (must be 'catalog')"},
    {R"( ver="000123.45")", "", L"CKvMetaParser::StartElement", L"Catalog version is absent"},
    {R"(filter_value="1"/>)", R"(filter_value="1"><entry id="1" name="x"/></FIRMS>)",
     L"CKvMetaParser::StartElement", L"FIRMS: Found <entry> tag in non-static dictionary"},
    {"<RTS/>", "<RTS/><MICEX/>", L"KvMeta::CCatalog::AddObject", L"MICEX: Duplicate catalog object found"},
    {"<TRADING/></blocks>", "<TRADING/><markets/></blocks>", L"KvMeta::CCatalog::AddObject",
     L"markets: Duplicate catalog object found"},
    {R"(id="2")", R"(id="two")", L"KvMeta::CDictionary::LoadEntryFromAttributes",
     L"SIDES: Invalid id value, must be integer"},
    {R"(id="2")", R"(id="1")", L"KvMeta::CDictionary::LoadEntryFromAttributes",
     L"SIDES: Duplicate entry in dictionary"},
    {R"(<PRICE num="4")", R"(<VOLUME num="4")", L"CKvMetaParser::StartElement",
     L"ORDERS: Acronym not found: VOLUME"},
    {"SECURITIES", "Securities", L"KvMeta::CCatalog::CheckCatalog",
     L"Securities: table name must be in capital letters"},
    {R"(<PRICE fieldtype="5"/>)", R"(<PRICE fieldtype="five"/>)", L"KvMeta::LoadIntAttr",
     L"PRICE: Invalid number in attribute"},
    {R"(<PRICE fieldtype="5"/>)", R"(<PRICE/>)", L"KvMeta::LoadIntAttr", L"PRICE: Missing mandatory attribute"},
    {R"(addressed="1")", R"(addressed="2")", L"KvMeta::LoadIntAttr", L"ORDERS: Value out of range in attribute"},
    {R"(<FIRM type="1">)", "<FIRM>", L"KvMeta::LoadIntAttr", L"FIRM: Missing mandatory attribute"},
    {R"(<PRICE num="4")", R"(<PRICE num="3")", L"KvMeta::CStructure::SortFields",
     L"ORDERS: field numbers in structure should be different"},
    {R"(<PRICE num="4")", R"(<SIDE num="4")", L"KvMeta::CStructure::SortFields",
     L"ORDERS: field acronyms in structure should be different (or I_NONE)"},
    {R"(<MARKET fieldtype="2")", R"(<MARKET fieldtype="9")", L"KvMeta::CCatalog::CheckCatalog",
     L"MARKET: acronym is linked to different fieldtype"},
    {R"(linked="FIRMS"/>)", R"(linked="FIRMS" fieldtype="9"/>)", L"KvMeta::CCatalog::CheckCatalog",
     L"ORDERS: field is linked to different fieldtype"},
    {R"(<FIRMID fieldtype="2")", R"(<FIRMID linked="FIRMS" fieldtype="2")", L"KvMeta::CCatalog::CheckCatalog",
     L"FIRMID: acronym is linked to itself"},
    {R"(linked="FIRMS"/>)", R"(linked="NOPE"/>)", L"KvMeta::CCatalog::PostProcess",
     L"ORDERS: Linked field points to unknown dictionary"},
    {R"(source="FIRM")", R"(source="new_order")", L"KvMeta::CCatalog::CheckCatalog",
     L"FIRMS: dictionary source is unknown table"},
    {R"(key="FIRMID")", R"(key="PRICE")", L"KvMeta::CCatalog::CheckCatalog",
     L"FIRMS: dictionary key is unknown field"},
    {R"(key="FIRMID")", R"(key="BID")", L"KvMeta::CCatalog::CheckCatalog",
     L"FIRMS: dictionary key is unknown acronym"},
    {R"(<PRICE fieldtype="5"/>)", R"(<PRICE fieldtype="5"/><SPARE fieldtype="9" linked="NOPE"/>)",
     L"KvMeta::CCatalog::CheckCatalog", L"SPARE: acronym is linked to unknown dictionary"},
    {R"(value="NAME")", R"(value="BID")", L"KvMeta::CCatalog::CheckCatalog",
     L"FIRMS: dictionary value is unknown acronym"},
    {R"(value="NAME")", R"(value="PRICE")", L"KvMeta::CCatalog::CheckCatalog",
     L"FIRMS: dictionary value is unknown field"},
    {R"(filter_by="ID")", R"(filter_by="BID")", L"KvMeta::CCatalog::CheckCatalog",
     L"FIRMS: dictionary filter_by is unknown acronym"},
    {R"(filter_by="ID")", R"(filter_by="PRICE")", L"KvMeta::CCatalog::CheckCatalog",
     L"FIRMS: dictionary filter_by is unknown field"},
    {"<parents><TRADING/>", "<parents><NAME/>", L"KvMeta::CCatalog::CheckCatalog",
     L"ORDERS: parent not found or wrong type: NAME"},
    {"<dependencies><FIRM/>", "<dependencies><PRICE/>", L"KvMeta::CCatalog::CheckCatalog",
     L"SECURITIES: dependency not found or wrong type: PRICE"},
    {R"(<FIRM type="1">)", R"(<FIRM type="1"><dependencies><SECURITIES/></dependencies>)",
     L"KvMeta::CCatalog::Rank", L": dependency cycle found"},
    {"</SIDES>", "</SIDE>", L"KvMeta::CCatalog::LoadFile", L"mismatched tag Line: 12"},
    {"</catalog>", "", L"KvMeta::CCatalog::LoadFile", L"no element found Line: 41"},
};

TEST_F(CatalogFile, EachFaultIsReportedAndLeavesAnEmptyCatalogThatAsksForAllAgain) {
  for (const auto& m : kMutations) {
    // Reloading the good file first makes each fault start from a populated catalog with a real
    // version.
    m_catalog.LoadFile(Write(Good()));
    ASSERT_EQ(m_catalog.GetVersion(), "000123.45");
    EXPECT_EQ(CatchError([&] { m_catalog.LoadFile(Write(Mutated(m.find, m.replace))); }),
              (ThrownError{m.where, m.what}))
        << m.replace;
    // A failed LoadFile clears the catalog and resets the version instead of keeping the previous
    // load.
    EXPECT_EQ(m_catalog.GetVersion(), "000000.00") << m.replace;
    EXPECT_EQ(m_catalog.GetObjectCount(), 0) << m.replace;
    EXPECT_TRUE(m_catalog.GetRankedObjects().empty()) << m.replace;
  }
}

TEST_F(CatalogFile, MissingFileIsNamedAndResetsTheVersion) {
  m_catalog.LoadFile(Write(Good()));
  const std::string missing = m_dir.File("none.xml").string();
  EXPECT_EQ(CatchError([&] { m_catalog.LoadFile(missing); }),
            (ThrownError{L"KvMeta::CCatalog::LoadFile",
                         L"catalog file not found: " + std::wstring(missing.begin(), missing.end())}));
  // Even a missing file clears what the earlier good load left behind.
  EXPECT_EQ(m_catalog.GetVersion(), "000000.00");
  EXPECT_EQ(m_catalog.GetObjectCount(), 0);
  // A directory cannot be opened as a file, as on the original platform.
  const std::string directory = m_dir.Path().string();
  // A directory path is refused the same way, with the same message as a missing file.
  EXPECT_EQ(CatchError([&] { m_catalog.LoadFile(directory); }),
            (ThrownError{L"KvMeta::CCatalog::LoadFile",
                         L"catalog file not found: " + std::wstring(directory.begin(), directory.end())}));
}

namespace {

// Added to the fixture: a new acronym, a static dictionary, and two tables of
// the best priority, one waiting for SECURITIES. No version, and the markets
// dictionary the fixture already has is not built again.
const std::string kExtra = R"(<catalog name="Extra">
 <acronyms><QTY fieldtype="9"/></acronyms>
 <dictionaries><KINDS><entry id="1" name="One"/></KINDS></dictionaries>
 <tables>
  <POSITIONS type="17">
   <dependencies><SECURITIES/></dependencies>
   <struct><QTY num="1"/><ID num="0"/></struct>
  </POSITIONS>
  <LIMITS type="17"><struct><ID num="0"/></struct></LIMITS>
 </tables>
</catalog>)";

// Traced: at first only FIRM and LIMITS wait on nothing unranked, and LIMITS' type 17 ranks above
// FIRM's type 1. Once FIRM is placed, the addressed ORDERS goes before SECURITIES. POSITIONS,
// although type 17, must wait for SECURITIES and comes last.
const std::vector<std::string> kUnionRanked = {"LIMITS", "FIRM", "ORDERS", "SECURITIES", "POSITIONS"};

std::vector<std::string> LoadOrder(const CCatalog& catalog) {
  std::vector<std::string> ids;
  for (int i = 0; i < catalog.GetObjectCount(); ++i) ids.push_back(catalog.GetObject(i)->GetId());
  return ids;
}

// A null parent applies no parent filter, as the results below show.
std::vector<std::string> Indexed(const CCatalog& catalog, int kind, int32_t type) {
  std::vector<const KvMeta::CCatalogObject*> found;
  catalog.GetIndexedObjects(kind, type, nullptr, found);
  std::vector<std::string> ids;
  for (const auto* object : found) ids.push_back(object->GetId());
  return ids;
}

}  // namespace

TEST_F(CatalogFile, BufferResourceAddsToWhatIsLoadedAndRanksTheUnion) {
  const std::string good = Good();
  m_catalog.LoadFile(good.data(), good.size());
  std::vector<std::string> expected = LoadOrder(m_catalog);
  // The resource is added to what the file loaded. Its tables may use the file's acronyms, and its
  // ids must not clash with the file's.
  m_catalog.LoadBufferResource(kExtra.data(), kExtra.size());

  for (const char* id : {"QTY", "KINDS", "POSITIONS", "LIMITS"}) expected.push_back(id);
  EXPECT_EQ(LoadOrder(m_catalog), expected);
  EXPECT_EQ(RankedIds(m_catalog), kUnionRanked);
  // Version and name are still the file's, since the resource's root carries neither.
  EXPECT_EQ(m_catalog.GetVersion(), "000123.45");
  EXPECT_EQ(m_catalog.GetName(), "Test");
  const auto& kinds = static_cast<const KvMeta::CDictionary&>(*m_catalog.FindObject("KINDS"));
  EXPECT_EQ(kinds.GetEntryName(0), "One");
  // Both type 17 tables, listed in load order.
  EXPECT_EQ(Indexed(m_catalog, KvMeta::KindTable, 17), (std::vector<std::string>{"POSITIONS", "LIMITS"}));
  // The added structure is sorted as a loaded one is: its fields are found by number.
  const auto& positions = static_cast<const KvMeta::CTableDef&>(*m_catalog.FindObject("POSITIONS"));
  // POSITIONS lists QTY (num 1) before ID (num 0); after sorting, num 0 is at index 0 and num 1 at
  // index 1.
  EXPECT_EQ(positions.GetStructure().GetFieldIndexByNum(0), 0);
  EXPECT_EQ(positions.GetStructure().GetFieldIndexByNum(1), 1);
}

TEST_F(CatalogFile, BufferResourceNeedsNoVersionAndKeepsTheCatalogs) {
  const std::string withVersion = R"(<catalog ver="000777.00" name="Other"><acronyms><ID fieldtype="9"/></acronyms></catalog>)";
  // A resource's ver and name attributes are not taken, so the empty catalog keeps the empty
  // version and no name.
  m_catalog.LoadBufferResource(withVersion.data(), withVersion.size());
  EXPECT_EQ(m_catalog.GetVersion(), "000000.00");
  EXPECT_EQ(m_catalog.GetName(), "");
  // The second resource's LIMITS uses the ID acronym from the first, so earlier resources stay in
  // the catalog.
  const std::string table = R"(<catalog><tables><LIMITS type="17"><struct><ID num="0"/></struct></LIMITS></tables></catalog>)";
  m_catalog.LoadBufferResource(table.data(), table.size());
  EXPECT_EQ(LoadOrder(m_catalog), (std::vector<std::string>{"ID", "LIMITS"}));
  EXPECT_EQ(RankedIds(m_catalog), (std::vector<std::string>{"LIMITS"}));
  EXPECT_EQ(m_catalog.GetVersion(), "000000.00");
}

struct ResourceFault {
  const char* find;
  const char* replace;
  const wchar_t* what;
};

const ResourceFault kResourceFaults[] = {
    {"<catalog name", "<Catalog name", L"Invalid root element name (must be 'catalog')"},
    {"</KINDS>", "</KIND>", L"mismatched tag Line: 3"},
    {"</catalog>", "", L"no element found Line: 11"},
    {R"(<QTY fieldtype="9"/>)", R"(<QTY fieldtype="9"/><PRICE fieldtype="5"/>)",
     L"PRICE: Duplicate catalog object found"},
    {R"(<QTY num="1"/>)", R"(<QTY num="1"/><VOLUME num="2"/>)", L"POSITIONS: Acronym not found: VOLUME"},
    {R"(id="1" name)", R"(id="x" name)", L"KINDS: Invalid id value, must be integer"},
    {"LIMITS", "Limits", L"Limits: table name must be in capital letters"},
    {R"(<QTY fieldtype="9"/>)", R"(<QTY fieldtype="9" linked="NOPE"/>)",
     L"POSITIONS: Linked field points to unknown dictionary"},
    {"<SECURITIES/>", "<POSITIONS/>", L": dependency cycle found"},
    {R"(<QTY num="1"/>)", R"(<QTY num="0"/>)", L"POSITIONS: field numbers in structure should be different"},
};

// A refused document leaves nothing of itself behind: the same objects,
// look-ups and ranked order as before, and its ids free for the next one.
TEST_F(CatalogFile, RefusedBufferResourceLeavesTheCatalogAsItWas) {
  const std::string good = Good();
  m_catalog.LoadFile(good.data(), good.size());
  // Covers load order, ranking and three indexed look-ups, so any object, index entry or ranked
  // place a refused resource left behind shows up as a difference.
  const auto snapshot = [&] {
    return std::vector<std::vector<std::string>>{
        LoadOrder(m_catalog), RankedIds(m_catalog), Indexed(m_catalog, KvMeta::KindTable, 17),
        Indexed(m_catalog, KvMeta::KindAcronym, -1), Indexed(m_catalog, KvMeta::KindDictionary, 1)};
  };
  const auto before = snapshot();
  for (const auto& fault : kResourceFaults) {
    // Faults are applied to kExtra, not the fixture. A table listing itself as a dependency, as
    // POSITIONS does in one case, counts as a cycle.
    const std::string text = Mutated(fault.find, fault.replace, kExtra);
    EXPECT_EQ(CatchError([&] { m_catalog.LoadBufferResource(text.data(), text.size()); }),
              (ThrownError{L"KvMeta::CCatalog::LoadBufferResource", fault.what}))
        << fault.replace;
    EXPECT_EQ(snapshot(), before) << fault.replace;
  }
  // kExtra, unchanged, then loads after all the refusals, so none of its ids was left registered
  // by a failed attempt.
  m_catalog.LoadBufferResource(kExtra.data(), kExtra.size());
  EXPECT_EQ(RankedIds(m_catalog), kUnionRanked);
}
