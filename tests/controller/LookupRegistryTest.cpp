/*
 * Exercises CLookupRegistry, a set of numbered two-way dictionaries in which id 0 is an
 * always-present empty dictionary. Unknown names fall back to id 0, and ids that name no entry are
 * ignored. Register hands out ids by name and, for an entry with a source table, adds a consumer
 * to the given CConsumerRegistry; Reset and Build drop those consumers again. AddPair, RemoveKey
 * and ClearEntry keep the key-to-text and text-to-key maps in step, and integer keys match
 * whatever their width. Build fills fixed dictionaries from a catalog's XML and registers
 * table-backed ones, which later fill from rows the consumer registry passes on.
 */
#include "controller/LookupRegistry.h"

#include <gtest/gtest.h>

#include "catalog/Catalog.h"
#include "controller/ConsumerRegistry.h"
#include "tests/controller/ControllerTestSupport.h"

using namespace KvControllerTest;

namespace {

// Maps an empty value to "<empty>" so that a missing mapping is told apart from any text in
// failure output.
std::string Text(const CValue& value) { return value.IsEmpty() ? "<empty>" : value.ToText(); }

TEST(LookupRegistry, AnUnknownNameIsTheEmptyDictionary) {
  CLookupRegistry lookups(nullptr);
  // Even with nothing registered there is one entry, the empty dictionary at id 0.
  EXPECT_EQ(lookups.GetEntryCount(), 1u);
  EXPECT_EQ(lookups.Find(""), 0u);
  EXPECT_EQ(lookups.Find("NOPE"), 0u);
  EXPECT_TRUE(lookups.GetText(lookups.Find("NOPE"), CValue(1)).IsEmpty());
  EXPECT_TRUE(lookups.GetKey(lookups.Find("NOPE"), CValue("x")).IsEmpty());
  // Ids that name no entry are ignored.
  lookups.AddPair(7, CValue(1), CValue("x"));
  lookups.RemoveKey(7, CValue(1));
  lookups.ClearEntry(7);
  EXPECT_TRUE(lookups.GetText(7, CValue(1)).IsEmpty());
}

TEST(LookupRegistry, RegisteringANameTwiceGivesTheFirstIdAndOneSource) {
  CConsumerRegistry consumers;
  CLookupRegistry lookups(&consumers);
  // Ids are given in order of first registration, starting at 1.
  const uint32_t id = lookups.Register("FIRMS", "FIRM", 1, 2, -1, CValue());
  EXPECT_EQ(id, 1u);
  // A second registration of the name keeps id 1 and adds no second consumer; SIDES, with an empty
  // source, adds none, so the count stays 1.
  EXPECT_EQ(lookups.Register("FIRMS", "OTHER", 0, 1, -1, CValue()), id);
  EXPECT_EQ(lookups.Register("SIDES", "", 0, 1, -1, CValue()), 2u);
  EXPECT_EQ(lookups.Find("FIRMS"), id);
  EXPECT_EQ(consumers.GetConsumerCount(), 1u);

  // Reset drops the consumer and every entry but the empty one.
  lookups.Reset();
  EXPECT_EQ(consumers.GetConsumerCount(), 0u);
  EXPECT_EQ(lookups.GetEntryCount(), 1u);
  EXPECT_EQ(lookups.Find("FIRMS"), 0u);
}

TEST(LookupRegistry, ANewTextForAKeyReplacesTheOldOneBothWays) {
  CLookupRegistry lookups(nullptr);
  const uint32_t id = lookups.Register("D", "", 0, 1, -1, CValue());
  lookups.AddPair(id, CValue(1), CValue("old"));
  // Re-adding key 1 replaces its text and drops "old" from the reverse map, so "old" no longer
  // leads to a key.
  lookups.AddPair(id, CValue(1), CValue("new"));
  EXPECT_EQ(Text(lookups.GetText(id, CValue(1))), "new");
  EXPECT_EQ(Text(lookups.GetKey(id, CValue("new"))), "1");
  EXPECT_EQ(Text(lookups.GetKey(id, CValue("old"))), "<empty>");
}

// Two codes may share a text. Removing one must leave the other's mapping,
// and the text must lead to the code that still has it.
struct SharedTextCase {
  // The code removed in this case; keyOfText is the code that "X" must lead to afterwards.
  int removed;
  const char* keyOfText;
};
// Removing 1 leaves "X" leading to 2, and removing 2 leaves it leading to 1; either way, removing
// the other code then clears "X".
const SharedTextCase kSharedText[] = {{1, "2"}, {2, "1"}};

TEST(LookupRegistry, RemoveKeyRemovesOnlyItsOwnMapping) {
  for (const auto& c : kSharedText) {
    CLookupRegistry lookups(nullptr);
    const uint32_t id = lookups.Register("D", "", 0, 1, -1, CValue());
    lookups.AddPair(id, CValue(1), CValue("X"));
    lookups.AddPair(id, CValue(2), CValue("X"));
    lookups.RemoveKey(id, CValue(c.removed));
    EXPECT_EQ(Text(lookups.GetText(id, CValue(c.removed))), "<empty>") << c.removed;
    EXPECT_EQ(Text(lookups.GetKey(id, CValue("X"))), c.keyOfText) << c.removed;
    lookups.RemoveKey(id, CValue(c.removed == 1 ? 2 : 1));
    EXPECT_EQ(Text(lookups.GetKey(id, CValue("X"))), "<empty>") << c.removed;
  }
}

TEST(LookupRegistry, IntegerCodesMatchWhateverTheirWidth) {
  CLookupRegistry lookups(nullptr);
  const uint32_t id = lookups.Register("D", "", 0, 1, -1, CValue());
  lookups.AddPair(id, CValue(5), CValue("five"));
  // Stored as a 32-bit int, 5 is still found through an unsigned key and a 64-bit key, but not
  // through the text "5".
  for (const CValue& key : {CValue(5), CValue(5u), CValue(5LL)})
    EXPECT_EQ(Text(lookups.GetText(id, key)), "five") << key.GetType();
  EXPECT_EQ(Text(lookups.GetText(id, CValue("5"))), "<empty>");
  // The key handed back is the one stored, in its own width.
  EXPECT_EQ(lookups.GetKey(id, CValue("five")).GetType(), VT_I4);
  // Removal matches across widths too.
  lookups.RemoveKey(id, CValue(5LL));
  EXPECT_EQ(Text(lookups.GetText(id, CValue(5))), "<empty>");
}

TEST(LookupRegistry, ClearEntryEmptiesOneEntryOrEvery) {
  CLookupRegistry lookups(nullptr);
  const uint32_t a = lookups.Register("A", "", 0, 1, -1, CValue());
  const uint32_t b = lookups.Register("B", "", 0, 1, -1, CValue());
  auto fill = [&] {
    lookups.AddPair(a, CValue(1), CValue("a"));
    lookups.AddPair(b, CValue(1), CValue("b"));
  };
  fill();
  lookups.ClearEntry(a);
  EXPECT_EQ(Text(lookups.GetText(a, CValue(1))), "<empty>");
  EXPECT_EQ(Text(lookups.GetKey(a, CValue("a"))), "<empty>");
  EXPECT_EQ(Text(lookups.GetText(b, CValue(1))), "b");
  fill();
  // kAllEntries empties every entry at once.
  lookups.ClearEntry(CLookupRegistry::kAllEntries);
  EXPECT_EQ(Text(lookups.GetText(a, CValue(1))), "<empty>");
  EXPECT_EQ(Text(lookups.GetText(b, CValue(1))), "<empty>");
}

TEST(LookupRegistry, GetPairsListsEveryPairByKey) {
  CLookupRegistry lookups(nullptr);
  const uint32_t id = lookups.Register("D", "", 0, 1, -1, CValue());
  lookups.AddPair(id, CValue(2), CValue("two"));
  lookups.AddPair(id, CValue(1), CValue("one"));
  lookups.AddPair(id, CValue(2), CValue("deux"));
  // Pre-filled to show that GetPairs replaces the map's contents: the stale 9 is gone, keys come
  // out in std::map order, and key 2 holds its latest text, "deux".
  std::map<CValue, CValue> pairs;
  pairs[CValue(9)] = CValue("stale");
  lookups.GetPairs(id, pairs);
  std::vector<std::string> texts;
  for (const auto& [key, text] : pairs) texts.push_back(Text(key) + "=" + Text(text));
  EXPECT_EQ(texts, (std::vector<std::string>{"1=one", "2=deux"}));
}

// Fixed dictionaries of type 1 (integer codes) and 2 (text codes), the
// markets dictionary the loader adds, and a filtered table-backed one.
const char kCatalog[] = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="000001.00" name="Test">
 <acronyms>
  <ID fieldtype="9"/>
  <NAME fieldtype="2" length="40"/>
  <SIDE fieldtype="9" linked="SIDES"/>
  <CLASS fieldtype="2" linked="CLASSES"/>
  <FIRMID fieldtype="2" length="12"/>
  <KIND fieldtype="9"/>
 </acronyms>
 <dictionaries>
  <SIDES><entry id="1" name="Buy"/><entry id="02" name="Sell"/></SIDES>
  <CLASSES type="2"><entry id="EQ" name="Shares"/><entry id="02" name="Bonds"/></CLASSES>
  <FIRMS source="FIRM" key="FIRMID" value="NAME" filter_by="KIND" filter_value="1"/>
 </dictionaries>
 <markets><MICEX/></markets>
 <tables>
  <FIRM type="1"><struct><ID num="0"/><FIRMID num="1"/><NAME num="2"/><KIND num="3"/></struct></FIRM>
  <ORDERS type="11"><struct><ID num="0"/><SIDE num="1"/><CLASS num="2"/></struct></ORDERS>
 </tables>
</catalog>
)";

TEST(LookupRegistry, BuildFillsFixedDictionariesAndRegistersTableBackedOnes) {
  KvMeta::CCatalog catalog;
  // sizeof counts the terminating null, hence the minus one.
  catalog.LoadFile(kCatalog, sizeof kCatalog - 1);
  CConsumerRegistry consumers;
  CLookupRegistry lookups(&consumers);
  for (int pass = 0; pass < 2; ++pass) {  // a catalog reload builds again from scratch
    // Each pass must give the same five entries (empty, SIDES, CLASSES, markets, FIRMS) and one
    // consumer, for FIRMS, the only dictionary with a source.
    lookups.Build(catalog);
    const uint32_t sides = lookups.Find("SIDES");
    const uint32_t classes = lookups.Find("CLASSES");
    EXPECT_NE(sides, 0u);
    // In SIDES the id "02" was read as the integer 2 and kept as VT_I4, whereas in CLASSES, of
    // type 2, "02" stays text and the integer 2 finds nothing.
    EXPECT_EQ(Text(lookups.GetText(sides, CValue(2))), "Sell");
    EXPECT_EQ(lookups.GetKey(sides, CValue("Sell")).GetType(), VT_I4);
    EXPECT_EQ(Text(lookups.GetText(classes, CValue("EQ"))), "Shares");
    EXPECT_EQ(Text(lookups.GetText(classes, CValue("02"))), "Bonds");
    EXPECT_EQ(Text(lookups.GetText(classes, CValue(2))), "<empty>");
    EXPECT_EQ(Text(lookups.GetText(lookups.Find("markets"), CValue("MICEX"))), "MICEX");
    EXPECT_NE(lookups.Find("FIRMS"), 0u);
    EXPECT_EQ(lookups.GetEntryCount(), 5u);
    EXPECT_EQ(consumers.GetConsumerCount(), 1u);
  }

  // The table-backed dictionary fills from its table's rows: key column 1,
  // display column 2, only rows whose column 3 holds 1.
  KvDb2::CTable firm = NamedTable("FIRM");
  const uint32_t firms = lookups.Find("FIRMS");
  const KvDb2::CRow broker = MakeRow(4, {{0, CValue(1)}, {1, CValue("MC01")}, {2, CValue("Broker")}, {3, CValue(1)}});
  const KvDb2::CRow other = MakeRow(4, {{0, CValue(2)}, {1, CValue("MC02")}, {2, CValue("Other")}, {3, CValue(2)}});
  // The broker row has 1 in column 3 and passes the filter; the other row has 2 and is left out,
  // so only MC01 maps to a name.
  consumers.ConsumersUpdate(firm, broker, broker, false);
  consumers.ConsumersUpdate(firm, other, other, false);
  EXPECT_EQ(Text(lookups.GetText(firms, CValue("MC01"))), "Broker");
  EXPECT_EQ(Text(lookups.GetText(firms, CValue("MC02"))), "<empty>");
}

TEST(LookupRegistry, EmptyCatalogLeavesOnlyTheEmptyDictionary) {
  KvMeta::CCatalog catalog;
  CConsumerRegistry consumers;
  CLookupRegistry lookups(&consumers);
  // A registration made before Build is dropped together with its consumer.
  lookups.Register("OLD", "T", 0, 1, -1, CValue());
  lookups.Build(catalog);
  EXPECT_EQ(lookups.GetEntryCount(), 1u);
  EXPECT_EQ(consumers.GetConsumerCount(), 0u);
}

}  // namespace
