/*
 * Checks a lookup that follows one table's rows through the consumer registry and keeps a
 * code-to-text dictionary that also answers text-to-code. Rows written with ConsumersUpdate enter
 * only when they pass the column filter, and deletes and clears take them out again. GetText,
 * GetKey and GetPairs read the result back by the id that Register returned.
 */
#include "controller/TableLookupSource.h"

#include <gtest/gtest.h>

#include "controller/ConsumerRegistry.h"
#include "controller/LookupRegistry.h"
#include "tests/controller/ControllerTestSupport.h"

using namespace KvControllerTest;

namespace {

// An empty lookup result is shown as "<empty>", so a missing entry reads plainly in a failure
// message.
std::string Text(const CValue& value) { return value.IsEmpty() ? "<empty>" : value.ToText(); }

// A dictionary over table SECURITIES: code in column 2, name in column 1,
// only rows whose column 3 holds "EQ".
class TableLookupSourceTest : public ::testing::Test {
 protected:
  // Members are built in declaration order: consumers, then lookups, which takes its address, then
  // id, which calls Register on the lookups already built.
  TableLookupSourceTest()
      : lookups(&consumers),
        id(lookups.Register("SECS", "SECURITIES", 2, 1, 3, CValue("EQ"))),
        table(NamedTable("SECURITIES")) {}

  // Column 0 is the key, 1 the name, 2 the code and 3 the board; the default board "EQ" passes the
  // filter.
  static KvDb2::CRow Row(int key, const char* name, const char* code, const char* board = "EQ") {
    return MakeRow(4, {{0, CValue(key)}, {1, CValue(name)}, {2, CValue(code)}, {3, CValue(board)}});
  }
  // The same row is passed as both the old and the new row of the update.
  void Write(const KvDb2::CRow& row) { consumers.ConsumersUpdate(table, row, row, true); }
  std::string TextOf(const char* code) const { return Text(lookups.GetText(id, CValue(code))); }
  std::string CodeOf(const char* name) const { return Text(lookups.GetKey(id, CValue(name))); }

  CConsumerRegistry consumers;
  CLookupRegistry lookups;
  uint32_t id;
  KvDb2::CTable table;
};

TEST_F(TableLookupSourceTest, RowsOutsideTheFilterNeverEnter) {
  // Board TQBR fails the column 3 filter, so the row adds nothing; the same key on board EQ then
  // enters.
  Write(Row(1, "Gazprom", "GAZP", "TQBR"));
  EXPECT_EQ(TextOf("GAZP"), "<empty>");
  Write(Row(1, "Gazprom", "GAZP"));
  EXPECT_EQ(TextOf("GAZP"), "Gazprom");
}

TEST_F(TableLookupSourceTest, ANewDisplayTextReplacesTheOldOne) {
  // Rewriting key 1 with a new name also drops the old name from the reverse map, so
  // GetKey("Sber") comes back empty.
  Write(Row(1, "Sber", "SBER"));
  Write(Row(1, "Sberbank", "SBER"));
  EXPECT_EQ(CodeOf("Sber"), "<empty>");
  EXPECT_EQ(CodeOf("Sberbank"), "SBER");
  EXPECT_EQ(TextOf("SBER"), "Sberbank");
}

TEST_F(TableLookupSourceTest, DeletesAndClearsEmptyTheDictionary) {
  Write(Row(1, "Sber", "SBER"));
  Write(Row(2, "Lukoil", "LKOH"));
  // The delete removes SBER in both directions and leaves LKOH; ConsumersClear then empties
  // everything.
  consumers.ConsumersDelete(table, Row(1, "Sber", "SBER"));
  EXPECT_EQ(TextOf("SBER"), "<empty>");
  EXPECT_EQ(CodeOf("Sber"), "<empty>");
  EXPECT_EQ(TextOf("LKOH"), "Lukoil");
  consumers.ConsumersClear(table);
  EXPECT_EQ(TextOf("LKOH"), "<empty>");
  EXPECT_EQ(CodeOf("Lukoil"), "<empty>");
}

// A table that stores no data deletes by key alone: the row holds field 0
// and nothing else, yet the code that row gave goes.
TEST_F(TableLookupSourceTest, AOneFieldDeleteRowRemovesWhatItsRowGave) {
  // The loop runs once with an int key and once with a long long key, both 2, so a delete must
  // match the stored key across both numeric types.
  for (const CValue& key : {CValue(2), CValue(2LL)}) {
    Write(Row(1, "Sber", "SBER"));
    Write(Row(2, "Lukoil", "LKOH"));
    consumers.ConsumersDelete(table, MakeRow(1, {{0, key}}));
    EXPECT_EQ(TextOf("LKOH"), "<empty>") << key.GetType();
    EXPECT_EQ(CodeOf("Lukoil"), "<empty>") << key.GetType();
    EXPECT_EQ(TextOf("SBER"), "Sber") << key.GetType();
    // A second delete of the same key, or one of a key never seen, changes nothing.
    consumers.ConsumersDelete(table, MakeRow(1, {{0, key}}));
    // Key 99 was never written, and the row is empty, so neither delete changes the dictionary.
    consumers.ConsumersDelete(table, MakeRow(1, {{0, CValue(99)}}));
    consumers.ConsumersDelete(table, KvDb2::CRow());
    EXPECT_EQ(TextOf("SBER"), "Sber") << key.GetType();
  }
}

TEST_F(TableLookupSourceTest, RowsTooShortForItsColumnsAreIgnored) {
  // The 2-field row lacks the code column and the 3-field row lacks the filter column, so neither
  // enters and GetPairs finds nothing.
  Write(MakeRow(2, {{0, CValue(1)}, {1, CValue("Sber")}}));
  Write(MakeRow(3, {{0, CValue(1)}, {1, CValue("Sber")}, {2, CValue("SBER")}}));
  std::map<CValue, CValue> pairs;
  lookups.GetPairs(id, pairs);
  EXPECT_TRUE(pairs.empty());
}

TEST_F(TableLookupSourceTest, OtherTablesAreNotFollowed) {
  KvDb2::CTable other = NamedTable("OTHER");
  const KvDb2::CRow row = Row(1, "Sber", "SBER");
  // A row of the same shape sent for the table OTHER is ignored.
  consumers.ConsumersUpdate(other, row, row, false);
  EXPECT_EQ(TextOf("SBER"), "<empty>");
}

}  // namespace
