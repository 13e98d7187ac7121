// The order-book feed over the controller: one history request and one
// condition per book, the table's rows keeping the books current, and books
// renewed when the terminal comes on-line again.

#include "controller/OrderBookFeed.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/controller/FeedFixture.h"
#include "platform/MessageBox.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TimeZones.h"

namespace {

using KvTest::CFeedController;
using KvTest::Deliver;
using KvTest::Wire;
using Log = std::vector<std::string>;

// Readable forms of the frames that open an SBER book; Sent turns the frames actually sent into
// this form.
const std::string kSberHistory = "|120^BOOK_EQBR`1~0~7~6~2~3~5~4^~1`=SBER|";
const std::string kSberCondition = "|122^BOOK_EQBR`0`1`OR^=~1`SBER|";

// Counts refreshes and keeps a copy of the rows from the last one.
class CBookView : public IOrderBookSubscriber {
 public:
  void RefreshRows(const CSubscriptionEntry& entry) override {
    ++m_refreshes;
    entry.CopyRows(m_rows);
  }
  int m_refreshes = 0;
  std::vector<COrderBookEntry> m_rows;
};

class Feed : public ::testing::Test {
 protected:
  COrderBookFeed& F() { return *m_controller.m_feed; }
  // Takes every frame sent so far and swaps the FS, GS, RS and US separators for '|', '^', '~' and
  // '`' so they compare with the readable constants; since it takes them, several tests call it
  // only to discard earlier frames.
  Log Sent() {
    Log sent;
    for (const std::string& frame : m_controller.TakeSent()) {
      std::string readable = frame;
      for (char& c : readable) c = c == FS ? '|' : c == GS ? '^' : c == RS ? '~' : c == US ? '`' : c;
      sent.push_back(readable);
    }
    return sent;
  }
  // The short name always differs from the name ("short SBER"), so a test can tell which one the
  // feed keys by.
  const CSubscriptionEntry* Open(CBookView& view, const std::wstring& name = L"SBER") {
    return F().Subscribe("BOOK_EQBR", CInstrument(name, L"short " + name), &view);
  }

  // Same order as in the history tests: zone, controller, Init through m_started, then the views.
  KvTest::CScopedTz m_zone{"<+03>-3"};
  CFeedController m_controller;
  bool m_started = (m_controller.Init(), true);
  CBookView m_first;
  CBookView m_second;
};

TEST_F(Feed, TwoViewsOfOneBookShareOneRequestAndOneCondition) {
  m_controller.GoOnline();
  const CSubscriptionEntry* book = Open(m_first);
  // Opening a book sends the condition, then the 106 frame, then the history query; the first view
  // is not refreshed until data arrives.
  EXPECT_EQ(Sent(), (Log{kSberCondition, "|106^BOOK_EQBR|", kSberHistory}));
  EXPECT_EQ(m_first.m_refreshes, 0);
  EXPECT_EQ(Open(m_second), book);
  // The second view joins the same book and is told at once, with nothing more sent.
  EXPECT_EQ(m_second.m_refreshes, 1);
  EXPECT_TRUE(Sent().empty());

  // The history reply fills the book for both: times in local time.
  Deliver(m_controller, Wire("|220^BOOK_EQBR`1^~0`3~2`250.25~3`10~4`1~5`7.5~6`10:15:30~7`05.12.2026"
                             "^~0`4~2`249~3`5~4`0|"));
  Deliver(m_controller, Wire("|220^BOOK_EQBR`1|"));
  ASSERT_EQ(m_second.m_rows.size(), 2u);
  EXPECT_EQ(m_first.m_rows.size(), 2u);
  const COrderBookEntry& entry = m_second.m_rows[0];
  EXPECT_EQ(entry.m_key, 3u);
  // Time and date come back through ToText exactly as received.
  EXPECT_STREQ(entry.m_time.ToText(), "10:15:30");
  EXPECT_STREQ(entry.m_date.ToText(), "05.12.2026");
  EXPECT_EQ(entry.m_price.ToDouble(), 250.25);
  EXPECT_EQ(entry.m_volume.ToInt32(), 10);
  EXPECT_EQ(entry.m_side.ToInt32(), 1);
  EXPECT_EQ(entry.m_yield.ToDouble(), 7.5);
  // The end message completed the one history query.
  EXPECT_EQ(m_controller.m_loader->GetPendingCount(), 0u);

  F().Unsubscribe(book, &m_first);
  EXPECT_TRUE(Sent().empty());
  F().Unsubscribe(book, &m_second);
  // The release frame carries the same number as the 122 frame (1 here, 2 after a reconnection),
  // followed by the 103 frame for the table.
  EXPECT_EQ(Sent(), (Log{"|123^BOOK_EQBR`1|", "|103^BOOK_EQBR|"}));
  // Released again: compared, never read.
  F().Unsubscribe(book, &m_second);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Feed, TableRowsKeepTheBookCurrent) {
  m_controller.GoOnline();
  Open(m_first);
  // Inserts of the instrument join the book; other instruments' do not.
  Deliver(m_controller, Wire("|2^BOOK_EQBR^~0`5~1`SBER~2`100.5~3`10~4`0~5`1.25~6`10:00:00~7`05.12.2026|"));
  // Key 6 is for GAZP, so the SBER book ignores it.
  Deliver(m_controller, Wire("|2^BOOK_EQBR^~0`6~1`GAZP~2`200~3`1~4`1|"));
  // A change of an unknown key is ignored; one that carries only a volume
  // keeps the rest.
  Deliver(m_controller, Wire("|3^BOOK_EQBR^~0`7~1`SBER~2`1~3`1|"));
  // The change to key 5 carries no instrument yet still reaches the SBER book, and only its
  // volume, 25, replaces a stored value; price 100.5, yield 1.25 and time 10:00:00 stay.
  Deliver(m_controller, Wire("|3^BOOK_EQBR^~0`5~3`25|"));
  ASSERT_EQ(m_first.m_rows.size(), 1u);
  EXPECT_EQ(m_first.m_rows[0].m_key, 5u);
  EXPECT_EQ(m_first.m_rows[0].m_volume.ToInt32(), 25);
  EXPECT_EQ(m_first.m_rows[0].m_price.ToDouble(), 100.5);
  EXPECT_EQ(m_first.m_rows[0].m_yield.ToDouble(), 1.25);
  EXPECT_STREQ(m_first.m_rows[0].m_time.ToText(), "10:00:00");
  Deliver(m_controller, Wire("|2^BOOK_EQBR^~0`8~1`SBER~2`101~3`3~4`1|"));
  EXPECT_EQ(m_first.m_rows.size(), 2u);
  // Deletes key 5, leaving key 8; the 4 frame below then empties the book.
  Deliver(m_controller, Wire("|1^BOOK_EQBR^5|"));
  ASSERT_EQ(m_first.m_rows.size(), 1u);
  EXPECT_EQ(m_first.m_rows[0].m_key, 8u);
  Deliver(m_controller, Wire("|4^BOOK_EQBR|"));
  EXPECT_TRUE(m_first.m_rows.empty());
}

TEST_F(Feed, ATableWithoutYieldGivesZeroYield) {
  m_controller.GoOnline();
  F().Subscribe("BOOK_FUTS", CInstrument(L"Si", L"Si"), &m_first);
  // BOOK_FUTS rows carry no yield field, and the entry holds a double zero rather than an empty
  // value.
  Deliver(m_controller, Wire("|2^BOOK_FUTS^~0`1~1`Si~2`90000~3`2~4`0|"));
  ASSERT_EQ(m_first.m_rows.size(), 1u);
  EXPECT_EQ(m_first.m_rows[0].m_yield.GetType(), CValue(0.0).GetType());
  EXPECT_EQ(m_first.m_rows[0].m_yield.ToDouble(), 0.0);
}

TEST_F(Feed, TheConditionGoesBeforeTheQuerySoTheAnswerOutlivesAClearOfTheOpenedTable) {
  // A server may clear the table on the client when it is opened: that clear
  // comes before the answer to the query sent after the opening, which then
  // fills the book.
  m_controller.GoOnline();
  Open(m_first);
  EXPECT_EQ(Sent(), (Log{kSberCondition, "|106^BOOK_EQBR|", kSberHistory}));
  // The clear arrives between the opening and the history reply; the reply still fills both
  // entries.
  Deliver(m_controller, Wire("|4^BOOK_EQBR|"));
  Deliver(m_controller, Wire("|220^BOOK_EQBR`1^~0`3~2`250.25~3`10~4`1^~0`4~2`249~3`5~4`0|"));
  Deliver(m_controller, Wire("|220^BOOK_EQBR`1|"));
  ASSERT_EQ(m_first.m_rows.size(), 2u);
  // Changes of entries the book holds keep coming through the condition.
  Deliver(m_controller, Wire("|3^BOOK_EQBR^~0`3~1`SBER~2`250.25~3`12~4`1|"));
  ASSERT_EQ(m_first.m_rows.size(), 2u);
  EXPECT_EQ(m_first.m_rows[0].m_volume.ToInt32(), 12);
}

TEST_F(Feed, BooksAreKeyedByTheInstrumentsNameNotItsShortName) {
  m_controller.GoOnline();
  // The query and incoming rows are matched by the name RU0009029540, so the row naming SBER (key
  // 1) stays out and only key 2 joins.
  F().Subscribe("BOOK_EQBR", CInstrument(L"RU0009029540", L"SBER"), &m_first);
  EXPECT_EQ(Sent().back(), "|120^BOOK_EQBR`1~0~7~6~2~3~5~4^~1`=RU0009029540|");
  Deliver(m_controller, Wire("|2^BOOK_EQBR^~0`1~1`SBER~2`1~3`1~4`0|"));
  Deliver(m_controller, Wire("|2^BOOK_EQBR^~0`2~1`RU0009029540~2`1~3`1~4`0|"));
  ASSERT_EQ(m_first.m_rows.size(), 1u);
  EXPECT_EQ(m_first.m_rows[0].m_key, 2u);
}

TEST_F(Feed, BooksOpenedOffLineAreRequestedOnLineAndRenewedAfterAReconnection) {
  // Off-line the book counts as an active key without sending anything; going on-line then sends
  // the three frames.
  const CSubscriptionEntry* book = Open(m_first);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(F().GetActiveKeyCount(), 1u);
  m_controller.GoOnline();
  EXPECT_EQ(Sent(), (Log{kSberCondition, "|106^BOOK_EQBR|", kSberHistory}));

  m_controller.GoOffline();
  // Going off-line drops the registry's conditions, so the next on-line sends them again, with the
  // condition and the query numbered 2.
  EXPECT_EQ(m_controller.m_registry->GetConditionCount(), 0u);
  m_controller.GoOnline();
  EXPECT_EQ(Sent(), (Log{"|122^BOOK_EQBR`0`2`OR^=~1`SBER|", "|106^BOOK_EQBR|",
                         "|120^BOOK_EQBR`2~0~7~6~2~3~5~4^~1`=SBER|"}));
  // A second on-line without a disconnection holds the condition once.
  m_controller.ConsumersOnline();
  // Discards whatever the repeat sent; the count check shows the condition is held once.
  Sent();
  EXPECT_EQ(m_controller.m_registry->GetCount(L"BOOK_EQBR", 1, CValue("SBER")), 1);
  F().Unsubscribe(book, &m_first);
  EXPECT_EQ(Sent(), (Log{"|123^BOOK_EQBR`2|", "|103^BOOK_EQBR|"}));
}

TEST_F(Feed, ABookClosedOffLineLeavesNothingToRenew) {
  m_controller.GoOnline();
  const CSubscriptionEntry* book = Open(m_first);
  m_controller.GoOffline();
  F().Unsubscribe(book, &m_first);
  m_controller.GoOnline();
  // Only the frames of the first opening appear: closing off-line sends no release, and the
  // reconnection has nothing to renew.
  EXPECT_EQ(Sent(), (Log{kSberCondition, "|106^BOOK_EQBR|", kSberHistory}));
  EXPECT_EQ(F().GetActiveKeyCount(), 0u);
  EXPECT_EQ(m_controller.m_registry->GetConditionCount(), 0u);
}

TEST_F(Feed, AViewLeavingInsideARefreshIsNotToldAgain) {
  m_controller.GoOnline();
  const CSubscriptionEntry* book = Open(m_first);
  Open(m_second);
  struct CLeaving : CBookView {
    void RefreshRows(const CSubscriptionEntry& entry) override {
      CBookView::RefreshRows(entry);
      // m_feed is set only after Open, so the immediate refresh a joining view gets does not make
      // it leave.
      if (m_feed == nullptr) return;
      m_feed->Unsubscribe(m_book, m_other);
      m_feed->Unsubscribe(m_book, this);
    }
    COrderBookFeed* m_feed = nullptr;
    const CSubscriptionEntry* m_book = nullptr;
    IOrderBookSubscriber* m_other = nullptr;
  } leaving;
  Open(leaving);
  leaving.m_feed = &F();
  leaving.m_book = book;
  leaving.m_other = &m_first;
  // The book now holds m_first and leaving only.
  F().Unsubscribe(book, &m_second);
  Sent();
  const int before = m_first.m_refreshes;
  Deliver(m_controller, Wire("|2^BOOK_EQBR^~0`1~1`SBER~2`1~3`1~4`0|"));
  // Whichever was told first, the book ended with both gone.
  EXPECT_LE(m_first.m_refreshes, before + 1);
  EXPECT_EQ(F().GetBookCount(), 0u);
  EXPECT_EQ(Sent(), (Log{"|123^BOOK_EQBR`1|", "|103^BOOK_EQBR|"}));
}

TEST_F(Feed, ABoxOpenedInsideARefreshMayDrainRowsAndCloseOtherViews) {
  m_controller.GoOnline();
  const CSubscriptionEntry* book = Open(m_first);
  struct CBoxView : CBookView {
    void RefreshRows(const CSubscriptionEntry& entry) override {
      CBookView::RefreshRows(entry);
      if (m_armed) {
        m_armed = false;
        MessageBoxW(nullptr, L"book", L"Внимание!", MB_ICONEXCLAMATION);
      }
    }
    bool m_armed = false;
  } boxView;
  Open(boxView);
  // Armed after Open so the refresh on joining shows no box; the history reply below shows it.
  boxView.m_armed = true;
  // While the box is open: a delete arrives and the other view closes.
  int atLeave = -1;
  KvTest::CScriptedMessageBoxes boxes;
  // Inside the box, the posted delete of key 3 is processed, then m_first leaves; atLeave records
  // its refresh count at that moment.
  boxes.SetWhileOpen([&] {
    KvTest::PostFrame(m_controller, Wire("|1^BOOK_EQBR^3|"));
    while (m_controller.ProcessEvent()) {
    }
    F().Unsubscribe(book, &m_first);
    atLeave = m_first.m_refreshes;
  });
  Deliver(m_controller, Wire("|220^BOOK_EQBR`1^~0`3~1`SBER~2`1~3`1~4`0^~0`4~1`SBER~2`2~3`1~4`1|"));
  EXPECT_EQ(boxes.Shown().size(), 1u);
  // The delete handled inside the box leaves boxView with key 4 only.
  ASSERT_EQ(boxView.m_rows.size(), 1u);
  EXPECT_EQ(boxView.m_rows[0].m_key, 4u);
  // Never told once it left.
  EXPECT_EQ(m_first.m_refreshes, atLeave);
  F().Unsubscribe(book, &boxView);
  EXPECT_EQ(F().GetBookCount(), 0u);
}

TEST_F(Feed, ShutDownReleasesEveryBooksCondition) {
  m_controller.GoOnline();
  Open(m_first);
  Open(m_second, L"GAZP");
  Sent();
  m_controller.Shutdown();
  // Both books' conditions are released, GAZP's (2) before SBER's (1), and one 103 frame follows
  // for the shared table.
  EXPECT_EQ(Sent(), (Log{"|123^BOOK_EQBR`2|", "|123^BOOK_EQBR`1|", "|103^BOOK_EQBR|"}));
}

}  // namespace
