// Conditional subscriptions: the bytes that open and close conditions and
// tables, the counting of holds per holder, and the quotes list.

#include "controller/SubscriptionRegistry.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/controller/FeedFixture.h"

namespace {

using KvTest::CFeedController;
using KvTest::Wire;
using Sent = std::vector<std::string>;

// The table name goes into each frame right after the frame's leading number, as the expected wire
// strings show.
const std::wstring kQuotes = L"QUOTES_EQBR";

// Each test gets a freshly initialised controller marked connected and logged in, so Subscribe
// sends at once; tests turn m_loggedIn off to see what is held without being sent.
class Registry : public ::testing::Test {
 protected:
  Registry() {
    m_controller.Init();
    m_controller.m_connected = true;
    m_controller.m_loggedIn = true;
  }
  CSubscriptionRegistry& R() { return *m_controller.m_registry; }
  // Take drains the frames sent since the last call, so each expectation sees only what the steps
  // just before it sent.
  Sent Take() { return m_controller.TakeSent(); }

  CFeedController m_controller;
};

TEST_F(Registry, AConditionOpensOnceAndItsTableBeforeTheNextCondition) {
  // The first condition gets id 1, which follows the table name in its frame; a table's first hold
  // sends the condition frame and then the table's frame.
  EXPECT_EQ(R().Subscribe(kQuotes, 1, CValue("SBER")), 1u);
  EXPECT_EQ(Take(), (Sent{Wire("|122^QUOTES_EQBR`0`1`OR^=~1`SBER|"), Wire("|106^QUOTES_EQBR|")}));
  // The same condition again: counted, nothing sent, the same id.
  EXPECT_EQ(R().Subscribe(kQuotes, 1, CValue("SBER")), 1u);
  EXPECT_TRUE(Take().empty());
  // GetCount counts holds, not frames: two Subscribe calls give 2 though only one frame went out.
  EXPECT_EQ(R().GetCount(kQuotes, 1, CValue("SBER")), 2);
  // A second condition of an open table sends only its own.
  EXPECT_EQ(R().Subscribe(kQuotes, 1, CValue("GAZP")), 2u);
  EXPECT_EQ(Take(), (Sent{Wire("|122^QUOTES_EQBR`0`2`OR^=~1`GAZP|")}));
}

TEST_F(Registry, TheLastHoldClosesTheConditionAndThenAnEmptyTable) {
  R().Subscribe(kQuotes, 1, CValue("SBER"));
  R().Subscribe(kQuotes, 1, CValue("SBER"));
  R().Subscribe(kQuotes, 1, CValue("GAZP"));
  Take();
  // The count goes from 2 to 1, so the call answers true and sends nothing; the second release
  // closes condition 1 only, while GAZP keeps the table open.
  EXPECT_TRUE(R().Unsubscribe(kQuotes, 1, CValue("SBER")));
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(R().Unsubscribe(kQuotes, 1, CValue("SBER")));
  EXPECT_EQ(Take(), (Sent{Wire("|123^QUOTES_EQBR`1|")}));
  EXPECT_TRUE(R().Unsubscribe(kQuotes, 1, CValue("GAZP")));
  // With the table's last condition gone, the condition's close goes out first and the table's
  // close after it.
  EXPECT_EQ(Take(), (Sent{Wire("|123^QUOTES_EQBR`2|"), Wire("|103^QUOTES_EQBR|")}));
  // Releasing a condition no longer held answers false and sends nothing.
  EXPECT_FALSE(R().Unsubscribe(kQuotes, 1, CValue("GAZP")));
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(R().GetConditionCount(), 0u);
}

TEST_F(Registry, DroppingATableClosesTheTableFirstThenEachCondition) {
  // UnsubscribeTable on a table without conditions answers false.
  EXPECT_FALSE(R().UnsubscribeTable(kQuotes));
  R().Subscribe(kQuotes, 1, CValue("SBER"));
  R().Subscribe(kQuotes, 1, CValue("SBER"));
  R().Subscribe(kQuotes, 1, CValue("GAZP"));
  R().Subscribe(L"BOOK_EQBR", 1, CValue("SBER"));
  Take();
  EXPECT_TRUE(R().UnsubscribeTable(kQuotes));
  // The table's close goes first, then the closes of conditions 1 and 2 in id order; every hold
  // goes, SBER's second one too, while BOOK_EQBR's condition stays.
  EXPECT_EQ(Take(), (Sent{Wire("|103^QUOTES_EQBR|"), Wire("|123^QUOTES_EQBR`1|"), Wire("|123^QUOTES_EQBR`2|")}));
  EXPECT_FALSE(R().HasConditions(kQuotes));
  EXPECT_TRUE(R().HasConditions(L"BOOK_EQBR"));
}

TEST_F(Registry, OneViewDroppingItsConditionsNeverCutsAnothers) {
  int chartA = 0;
  int chartB = 0;
  // The fourth argument names the holder; holds are counted per holder, so A and B each hold LKOH.
  R().Subscribe(L"TRADES", 1, CValue("SBER"), &chartA);
  R().Subscribe(L"TRADES", 1, CValue("GAZP"), &chartB);
  R().Subscribe(L"TRADES", 1, CValue("LKOH"), &chartA);
  R().Subscribe(L"TRADES", 1, CValue("LKOH"), &chartB);
  Take();
  // A's own: SBER goes, LKOH stays for B, GAZP is B's; the table stays open.
  EXPECT_TRUE(R().UnsubscribeTable(L"TRADES", &chartA));
  // Only SBER, id 1, closes: LKOH keeps B's hold, its count falling from 2 to 1, and GAZP is B's
  // alone, so no table frame is sent.
  EXPECT_EQ(Take(), (Sent{Wire("|123^TRADES`1|")}));
  EXPECT_EQ(R().GetCount(L"TRADES", 1, CValue("LKOH")), 1);
  // A's second release finds no holds of its own left and answers false.
  EXPECT_FALSE(R().UnsubscribeTable(L"TRADES", &chartA));
  // B cannot release a hold it does not have.
  EXPECT_FALSE(R().Unsubscribe(L"TRADES", 1, CValue("SBER"), &chartB));
  EXPECT_TRUE(R().UnsubscribeTable(L"TRADES", &chartB));
  // B's release closes the table first, then GAZP (id 2) and LKOH (id 3).
  EXPECT_EQ(Take(), (Sent{Wire("|103^TRADES|"), Wire("|123^TRADES`2|"), Wire("|123^TRADES`3|")}));
}

TEST_F(Registry, AConditionThatDidNotGoOutIsNeitherClosedNorForgotten) {
  m_controller.m_loggedIn = false;
  // While logged out the id is still handed out and the hold counted, but nothing is sent, as the
  // empty Take below shows.
  EXPECT_EQ(R().Subscribe(kQuotes, 1, CValue("SBER")), 1u);
  EXPECT_EQ(R().GetCount(kQuotes, 1, CValue("SBER")), 1);
  // Closing what the server never heard of sends nothing.
  EXPECT_TRUE(R().Unsubscribe(kQuotes, 1, CValue("SBER")));
  m_controller.m_loggedIn = true;
  EXPECT_TRUE(Take().empty());

  m_controller.m_loggedIn = false;
  R().Subscribe(kQuotes, 1, CValue("GAZP"));
  m_controller.m_loggedIn = true;
  // The next hold asks again, table and all.
  EXPECT_EQ(R().Subscribe(kQuotes, 1, CValue("GAZP")), 2u);
  EXPECT_EQ(Take(), (Sent{Wire("|122^QUOTES_EQBR`0`2`OR^=~1`GAZP|"), Wire("|106^QUOTES_EQBR|")}));
  R().Unsubscribe(kQuotes, 1, CValue("GAZP"));
  EXPECT_TRUE(Take().empty());
  // The first release left one hold and sent nothing; this one closes condition 2 and then the
  // table.
  R().Unsubscribe(kQuotes, 1, CValue("GAZP"));
  EXPECT_EQ(Take(), (Sent{Wire("|123^QUOTES_EQBR`2|"), Wire("|103^QUOTES_EQBR|")}));
}

TEST_F(Registry, AValueThatWouldSplitTheFrameIsHeldButNeverSent) {
  // A value holding the frame delimiter is counted but never sent, so releasing it sends nothing
  // either.
  R().Subscribe(kQuotes, 1, CValue(Wire("A|B").c_str()));
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(R().Unsubscribe(kQuotes, 1, CValue(Wire("A|B").c_str())));
  EXPECT_TRUE(Take().empty());
}

TEST_F(Registry, AfterADisconnectionNothingIsHeldAndIdsKeepGrowing) {
  R().Subscribe(kQuotes, 1, CValue("SBER"));
  Take();
  // GoOffline drops every condition; a release afterwards answers false, and logging back in
  // resends nothing.
  m_controller.GoOffline();
  EXPECT_EQ(R().GetConditionCount(), 0u);
  EXPECT_FALSE(R().Unsubscribe(kQuotes, 1, CValue("SBER")));
  m_controller.m_loggedIn = true;
  EXPECT_TRUE(Take().empty());
  // Going offline does not reset the ids, so the next condition gets 2, and the table's frame goes
  // out again.
  EXPECT_EQ(R().Subscribe(kQuotes, 1, CValue("SBER")), 2u);
  EXPECT_EQ(Take(), (Sent{Wire("|122^QUOTES_EQBR`0`2`OR^=~1`SBER|"), Wire("|106^QUOTES_EQBR|")}));
}

TEST_F(Registry, QuotesAreSubscribedPerConfiguredInstrumentAndReleasedPerMarket) {
  // The recording consumer notes the calls made on QUOTES_EQBR, here the clear that
  // SubscribeQuotes makes.
  KvTest::CRecordingConsumer quotes(&m_controller, "QUOTES_EQBR");
  const CInstrumentMap instruments = {
      {L"EQBR", {{L"SBER", L"Sberbank"}, {L"GAZP", L"Gazprom"}}},
      {L"NONE", {{L"X", L"no quotes table"}}},
  };
  // SubscribeQuotes clears the quotes table, then for each code of a market with a quotes table
  // sends the condition plus a second frame; GAZP comes before SBER, and the NONE market yields no
  // frames.
  R().SubscribeQuotes(instruments);
  EXPECT_EQ(quotes.m_calls, (std::vector<std::string>{"clear QUOTES_EQBR"}));
  EXPECT_EQ(Take(), (Sent{Wire("|122^QUOTES_EQBR`0`1`OR^=~1`GAZP|"), Wire("|106^QUOTES_EQBR|"),
                          Wire("|130^QUOTES_EQBR`0^~1`=GAZP|"), Wire("|122^QUOTES_EQBR`0`2`OR^=~1`SBER|"),
                          Wire("|130^QUOTES_EQBR`0^~1`=SBER|")}));

  // The quotes release only their own holds.
  R().Subscribe(kQuotes, 1, CValue("SBER"), &quotes);
  // Only the holds SubscribeQuotes took are released: GAZP (id 1) closes, while SBER stays through
  // the hold taken under &quotes, and so does the table; with false no second clear is made.
  R().UnsubscribeQuotes(instruments, false);
  EXPECT_EQ(Take(), (Sent{Wire("|123^QUOTES_EQBR`1|")}));
  EXPECT_EQ(quotes.m_calls.size(), 1u);
  // After a holder-less GAZP hold and a second SubscribeQuotes, releasing with true clears the
  // table again and leaves each code its one hold not taken by the quotes.
  R().Subscribe(kQuotes, 1, CValue("GAZP"));
  R().SubscribeQuotes(instruments);
  Take();
  R().UnsubscribeQuotes(instruments, true);
  EXPECT_EQ(quotes.m_calls.back(), "clear QUOTES_EQBR");
  EXPECT_EQ(R().GetCount(kQuotes, 1, CValue("SBER")), 1);
  EXPECT_EQ(R().GetCount(kQuotes, 1, CValue("GAZP")), 1);
}

TEST_F(Registry, QuotesWhileDisconnectedOnlyClearTheTables) {
  KvTest::CRecordingConsumer quotes(&m_controller, "QUOTES_EQBR");
  // With the connection down SubscribeQuotes only clears the table: no frame is sent and no hold
  // is kept.
  m_controller.m_connected = false;
  R().SubscribeQuotes({{L"EQBR", {{L"SBER", L"Sberbank"}}}});
  EXPECT_EQ(quotes.m_calls, (std::vector<std::string>{"clear QUOTES_EQBR"}));
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(R().GetConditionCount(), 0u);
  // A market's quotes table is "QUOTES_" plus its name; NONE, the market SubscribeQuotes skipped
  // above, gives an empty answer.
  EXPECT_EQ(R().FindQuotesTable(L"FUTS"), "QUOTES_FUTS");
  EXPECT_EQ(R().FindQuotesTable(L"NONE"), "");
}

}  // namespace
