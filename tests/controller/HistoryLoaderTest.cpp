// History queries: the query bytes, replies in several messages and in
// batches, checked time and date texts, and requesters that submit, cancel or
// go away from inside their callbacks.

#include "controller/HistoryLoader.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/controller/FeedFixture.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TimeZones.h"
#include "platform/MessageBox.h"

namespace {

using KvTest::CFeedController;
using KvTest::Frame;
using KvTest::Wire;
using Log = std::vector<std::string>;

// 05.12.2026 00:00 and 10:15:30 at UTC+3.
constexpr uint32_t kDecember5 = 1796418000;
// 1796454930 minus kDecember5 is 36930 seconds, which is 10*3600 + 15*60 + 30, so the two
// constants differ by exactly the 10:15:30 time of day.
constexpr uint32_t kDecember5At101530 = 1796454930;

// Writes each callback into a shared log as "<name> data <id> <count>" or "<name> complete <id>",
// so several requesters sharing one log show how their callbacks interleave, and keeps every
// delivered record for later checks.
class CRecordingListener : public CHistoryListener {
 public:
  CRecordingListener(CHistoryLoader* loader, Log& log, std::string name = "L")
      : CHistoryListener(loader), m_log(log), m_name(std::move(name)) {}

  // Copies the batch before running the onData hook, so the vectors already hold it when a hook
  // looks at them; a reply fills either bars or entries, hence the null check on each pointer for
  // every record.
  void OnData(const CHistoryRequest& request, const CHistoryReply& reply) override {
    m_log.push_back(m_name + " data " + std::to_string(request.m_id) + " " + std::to_string(reply.m_count));
    for (uint32_t i = 0; i < reply.m_count; ++i) {
      if (reply.m_bars != nullptr) m_bars.push_back(reply.m_bars[i]);
      if (reply.m_entries != nullptr) m_entries.push_back(reply.m_entries[i]);
    }
    // The hook is the last statement and nothing of the object is touched after it returns, which
    // the test that destroys the listener from this hook depends on.
    if (onData) onData(request);
  }
  void OnComplete(const CHistoryRequest& request) override {
    m_log.push_back(m_name + " complete " + std::to_string(request.m_id));
    if (onComplete) onComplete(request);
  }

  // A from time of 0 gives a query with only the instrument condition, as the first test's
  // expected frame shows; a nonzero one adds the local date and time.
  CHistoryRequest Bars(const std::string& instrument = "SBER", uint32_t from = 0) const {
    CHistoryRequest request;
    request.m_kind = CHistoryRequest::kBars;
    request.m_table = "HISTORY_EQBR";
    request.m_instrument = instrument;
    request.m_fields = 220;
    request.m_fromTime = from;
    return request;
  }

  std::function<void(const CHistoryRequest&)> onData;
  std::function<void(const CHistoryRequest&)> onComplete;
  std::vector<CHistoryBar> m_bars;
  std::vector<CHistoryEntry> m_entries;

 private:
  Log& m_log;
  std::string m_name;
};

// Members are built in declaration order: the time zone first, so times are read at UTC+3
// ("<+03>-3" in POSIX TZ form), then the controller, then Init through m_started, and only then
// the listener, which takes m_loader from the initialised controller.
class History : public ::testing::Test {
 protected:
  CHistoryLoader& Loader() { return *m_controller.m_loader; }
  // Hands the frame straight to the loader, bypassing the controller's event path; the bool is
  // OnReply's answer, true when the reply was matched to a pending query.
  bool Reply(const std::string& wireText) { return Loader().OnReply(Frame(wireText)); }

  KvTest::CScopedTz m_zone{"<+03>-3"};
  CFeedController m_controller;
  bool m_started = (m_controller.Init(), true);
  Log m_log;
  CRecordingListener m_listener{m_controller.m_loader.get(), m_log};
};

// `count` bar records of HISTORY_EQBR with keys from `first`.
std::string BarRecords(int first, int count) {
  std::string text;
  // Each record puts key k in field 0 and 1.5 in field 8, the field the several-messages test
  // reads as m_last; BarRecords(1, 600) gives keys 1 to 600.
  for (int k = first; k < first + count; ++k) text += "^~0`" + std::to_string(k) + "~8`1.5";
  return text;
}

TEST_F(History, QueriesNameTheirFieldsInFlagOrderAndWaitUntilOnLine) {
  // Ids start at 1; 0 is kept for a refused request, as the next test shows.
  EXPECT_EQ(m_listener.RequestHistory(m_listener.Bars()), 1u);
  // Off-line the query waits.
  EXPECT_TRUE(m_controller.TakeSent().empty());
  m_controller.GoOnline();
  EXPECT_EQ(m_controller.TakeSent(), (Log{Wire("|120^HISTORY_EQBR`1~0~3~4~8~5~6~7~9^~1`=SBER|")}));

  // A from time adds the local date and time; a table without I_SHORTNAME,
  // I_LAST or I_VOLLOT falls back to I_NAME, I_PRICE and I_LASTVOLSHT.
  CHistoryRequest entries;
  entries.m_kind = CHistoryRequest::kEntries;
  entries.m_table = "HISTORY_FUTS";
  entries.m_instrument = "Si";
  entries.m_fields = 0x30C;
  entries.m_fromTime = kDecember5At101530;
  // Sent at once because the controller is already on-line; the second request gets id 2.
  EXPECT_EQ(m_listener.RequestHistory(entries), 2u);
  EXPECT_EQ(m_controller.TakeSent(),
            (Log{Wire("|120^HISTORY_FUTS`2~0~2~3~4~5~-1~-1^~1`=Si~2`=05.12.2026~3`]10:15:30|")}));
}

TEST_F(History, AQueryThatCannotBeBuiltIsRefused) {
  m_controller.GoOnline();
  CHistoryRequest unknown = m_listener.Bars();
  unknown.m_table = "NO_SUCH_TABLE";
  EXPECT_EQ(m_listener.RequestHistory(unknown), 0u);
  // The instrument text goes through Wire like the frames do, so it carries a separator and cannot
  // go into a query; both refusals return 0, send nothing and leave nothing pending.
  EXPECT_EQ(m_listener.RequestHistory(m_listener.Bars(Wire("A|B"))), 0u);
  EXPECT_TRUE(m_controller.TakeSent().empty());
  EXPECT_EQ(Loader().GetPendingCount(), 0u);
}

TEST_F(History, AReplyInSeveralMessagesGivesOneBatchEachThenTheCompletion) {
  m_controller.GoOnline();
  const uint32_t id = m_listener.RequestHistory(m_listener.Bars());
  // Fields in any order; the date and the time add up into one time.
  EXPECT_TRUE(Reply("|220^HISTORY_EQBR`1^~4`10:15:30~3`05.12.2026~0`7~8`101.5~5`100~6`102~7`99.5~9`40~10`1"
                    "^~0`8~3`05.12.2026|"));
  EXPECT_TRUE(Reply("|220^HISTORY_EQBR`1^~0`9~4`00:00:59|"));
  // A message with nothing after the id ends the query: the first two messages give one OnData
  // each (2 records, then 1), and this one gives the completion.
  EXPECT_TRUE(Reply("|220^HISTORY_EQBR`1|"));
  EXPECT_EQ(m_log, (Log{"L data 1 2", "L data 1 1", "L complete 1"}));
  ASSERT_EQ(m_listener.m_bars.size(), 3u);
  const CHistoryBar& first = m_listener.m_bars[0];
  EXPECT_EQ(first.m_key, 7u);
  EXPECT_EQ(first.m_time, kDecember5At101530);
  EXPECT_DOUBLE_EQ(first.m_last, 101.5);
  EXPECT_DOUBLE_EQ(first.m_open, 100.0);
  EXPECT_DOUBLE_EQ(first.m_max, 102.0);
  EXPECT_DOUBLE_EQ(first.m_min, 99.5);
  EXPECT_EQ(first.m_volume, 40u);
  // The second record carries only the date, so its time is kDecember5; the third carries only
  // 00:00:59 and no date, so its time is just 59 seconds.
  EXPECT_EQ(m_listener.m_bars[1].m_time, kDecember5);
  EXPECT_EQ(m_listener.m_bars[2].m_time, 59u);
  // Completed: a late reply is not for anyone.
  EXPECT_FALSE(Loader().IsPending(id));
  // Once completed the id is no longer pending, so this reply is matched to nothing and returns
  // false.
  EXPECT_FALSE(Reply("|220^HISTORY_EQBR`1^~0`10|"));
}

TEST_F(History, EntryRecordsCarryPriceSideYieldAndVolume) {
  m_controller.GoOnline();
  CHistoryRequest request;
  request.m_kind = CHistoryRequest::kEntries;
  request.m_table = "BOOK_EQBR";
  request.m_instrument = "SBER";
  request.m_fields = 0x30C;
  m_listener.RequestHistory(request);
  EXPECT_EQ(m_controller.TakeSent(), (Log{Wire("|120^BOOK_EQBR`1~0~7~6~2~3~5~4^~1`=SBER|")}));
  EXPECT_TRUE(Reply("|220^BOOK_EQBR`1^~0`3~1`SBER~2`250.25~3`10~4`1~5`7.5|"));
  ASSERT_EQ(m_listener.m_entries.size(), 1u);
  const CHistoryEntry& entry = m_listener.m_entries[0];
  EXPECT_EQ(entry.m_key, 3u);
  EXPECT_DOUBLE_EQ(entry.m_price, 250.25);
  EXPECT_EQ(entry.m_volume, 10u);
  EXPECT_EQ(entry.m_buySell, 1);
  EXPECT_DOUBLE_EQ(entry.m_yield, 7.5);
}

TEST_F(History, ALongReplyArrivesInBatches) {
  m_controller.GoOnline();
  m_listener.RequestHistory(m_listener.Bars());
  // 600 records in one message are handed on in batches of 256, the remainder last: 256 + 256 + 88
  // = 600, with the keys kept in order.
  EXPECT_TRUE(Reply("|220^HISTORY_EQBR`1" + BarRecords(1, 600) + "|"));
  EXPECT_EQ(m_log, (Log{"L data 1 256", "L data 1 256", "L data 1 88"}));
  ASSERT_EQ(m_listener.m_bars.size(), 600u);
  EXPECT_EQ(m_listener.m_bars.front().m_key, 1u);
  EXPECT_EQ(m_listener.m_bars.back().m_key, 600u);
}

TEST_F(History, AReplyWithoutRecordsDeliversNone) {
  m_controller.GoOnline();
  m_listener.RequestHistory(m_listener.Bars());
  // Each is taken as a reply to query 1 (true), yet none carries a usable record or ends the
  // query: an empty record, several empty ones, text after the id, a field without a value, and a
  // field number that is not a number.
  for (const char* reply : {"|220^HISTORY_EQBR`1^|", "|220^HISTORY_EQBR`1^^^|", "|220^HISTORY_EQBR`1`7|",
                            "|220^HISTORY_EQBR`1^~8|", "|220^HISTORY_EQBR`1^~x`5|"})
    EXPECT_TRUE(Reply(reply)) << reply;
  EXPECT_TRUE(m_log.empty());
}

// A time text and a date text sent together in one record with key 1, and the bar time expected
// from them.
struct TimeCase {
  const char* time;
  const char* date;
  uint32_t expected;
};
// A text that is not a time or a date adds nothing.
const TimeCase kTimeTexts[] = {
    {"10:15:30", "05.12.2026", kDecember5At101530},
    {"10:15", "05.12.2026", kDecember5},
    {"1a:15:30", "05.12.2026", kDecember5},
    {"24:00:00", "05.12.2026", kDecember5},
    {"10:60:00", "05.12.2026", kDecember5},
    {"00:00:10", "5.12.2026", 10},
    {"00:00:10", "32.12.2026", 10},
    {"00:00:10", "05.13.2026", 10},
    {"00:00:10", "05.12.1969", 10},
    {"00:00:10", "", 10},
    {"", "", 0},
};

TEST_F(History, TimeAndDateTextsAreCheckedBeforeTheyAreRead) {
  m_controller.GoOnline();
  m_listener.RequestHistory(m_listener.Bars());
  for (const TimeCase& c : kTimeTexts) {
    m_listener.m_bars.clear();
    // Builds "~4`<time>~3`<date>"; e.g. "10:15" with a good date is rejected as a time and yields
    // kDecember5, while "00:00:10" with the one-digit day "5.12.2026" keeps only the 10 seconds.
    EXPECT_TRUE(Reply(std::string("|220^HISTORY_EQBR`1^~0`1~4`") + c.time + "~3`" + c.date + "|"));
    ASSERT_EQ(m_listener.m_bars.size(), 1u) << c.time << " " << c.date;
    // A year before 1970 also adds nothing, so "05.12.1969" leaves 10, and both texts empty leave
    // 0.
    EXPECT_EQ(m_listener.m_bars[0].m_time, c.expected) << c.time << " " << c.date;
  }
}

TEST_F(History, RepliesTooShortOrForNoQueryAreIgnored) {
  m_controller.GoOnline();
  m_listener.RequestHistory(m_listener.Bars());
  // These lack a table or an id, or have an id that is not decimal, is negative, is not pending
  // (2), or exceeds the 32-bit range (99999999999 > 4294967295); all return false and query 1
  // stays pending.
  for (const char* reply : {"|220|", "|220^HISTORY_EQBR|", "|220^HISTORY_EQBR`x|", "|220^HISTORY_EQBR`-1|",
                            "|220^HISTORY_EQBR`2|", "|220^HISTORY_EQBR`99999999999^~0`1|"})
    EXPECT_FALSE(Reply(reply)) << reply;
  EXPECT_TRUE(m_log.empty());
  EXPECT_TRUE(Loader().IsPending(1));
}

TEST_F(History, ACompletionMaySubmitAndCancel) {
  m_controller.GoOnline();
  Log otherLog;
  CRecordingListener other(&Loader(), otherLog, "O");
  m_listener.RequestHistory(m_listener.Bars());
  other.RequestHistory(other.Bars("GAZP"));
  m_controller.TakeSent();
  // By the time OnComplete runs, query 1 is already gone, so cancelling it returns false;
  // other.Cancel(0) returns true and removes query 2, which the reply for id 2 below then no
  // longer matches.
  m_listener.onComplete = [&](const CHistoryRequest& request) {
    // Gone before its completion: cancelling it again finds nothing.
    EXPECT_FALSE(m_listener.Cancel(request.m_id));
    EXPECT_TRUE(other.Cancel(0));
    // Ids are not reused: with 1 and 2 gone the new request still gets 3, and since the controller
    // is on-line its frame is sent from inside the callback.
    EXPECT_EQ(m_listener.RequestHistory(m_listener.Bars("LKOH")), 3u);
  };
  EXPECT_TRUE(Reply("|220^HISTORY_EQBR`1|"));
  EXPECT_EQ(m_controller.TakeSent(), (Log{Wire("|120^HISTORY_EQBR`3~0~3~4~8~5~6~7~9^~1`=LKOH|")}));
  EXPECT_FALSE(Reply("|220^HISTORY_EQBR`2^~0`1|"));
  EXPECT_TRUE(otherLog.empty());
  // Only the LKOH query, id 3, is left pending.
  EXPECT_EQ(Loader().GetPendingCount(), 1u);
}

TEST_F(History, CancellingDuringABatchStopsTheRest) {
  m_controller.GoOnline();
  m_listener.RequestHistory(m_listener.Bars());
  // Cancels from the first OnData: of 600 records only the first batch of 256 arrives, no
  // completion is logged, and the later end message matches nothing.
  m_listener.onData = [&](const CHistoryRequest& request) { m_listener.Cancel(request.m_id); };
  EXPECT_TRUE(Reply("|220^HISTORY_EQBR`1" + BarRecords(1, 600) + "|"));
  EXPECT_EQ(m_log, (Log{"L data 1 256"}));
  EXPECT_FALSE(Reply("|220^HISTORY_EQBR`1|"));
}

TEST_F(History, AListenerDestroyedInsideItsBatchGetsNoMore) {
  m_controller.GoOnline();
  Log log;
  auto doomed = std::make_unique<CRecordingListener>(&Loader(), log, "D");
  doomed->RequestHistory(doomed->Bars());
  // Destroying the listener in its first batch stops delivery: 44 of the 300 records never arrive,
  // and the destruction leaves no pending query.
  doomed->onData = [&](const CHistoryRequest&) { doomed.reset(); };
  EXPECT_TRUE(Reply("|220^HISTORY_EQBR`1" + BarRecords(1, 300) + "|"));
  EXPECT_EQ(log, (Log{"D data 1 256"}));
  EXPECT_EQ(Loader().GetPendingCount(), 0u);
}

TEST_F(History, ABoxOpenedInsideABatchMayDrainFurtherRepliesWithoutSpoilingIt) {
  m_controller.GoOnline();
  m_listener.RequestHistory(m_listener.Bars());
  KvTest::CScriptedMessageBoxes boxes;
  // While the scripted box is open, its callback runs ProcessEvent until it returns false, so
  // frames posted before the box opens are handled inside OnData.
  boxes.SetWhileOpen([&] {
    while (m_controller.ProcessEvent()) {
    }
  });
  bool checked = false;
  m_listener.onData = [&](const CHistoryRequest&) {
    // Only the first batch does this; the nested reply's OnData returns here.
    if (checked) return;
    checked = true;
    const size_t before = m_listener.m_bars.size();
    // Posts one more record (key 1000) and the end message, to be handled while the box is open,
    // that is before this batch of 256 returns.
    KvTest::PostFrame(m_controller, Wire("|220^HISTORY_EQBR`1^~0`1000|"));
    KvTest::PostFrame(m_controller, Wire("|220^HISTORY_EQBR`1|"));
    MessageBoxW(nullptr, L"box", L"Внимание!", MB_ICONEXCLAMATION);
    // The nested reply came and completed the query; this batch is intact.
    EXPECT_EQ(m_listener.m_bars.size(), before + 1);
    // m_bars[before - 1] is the last record of the outer batch, key 256, so the nested record was
    // appended after it rather than into it.
    EXPECT_EQ(m_listener.m_bars[before - 1].m_key, 256u);
  };
  // The outer reply has 300 records; once the nested end message completes query 1, the remaining
  // 44 are not delivered, which gives the three log lines below.
  KvTest::Deliver(m_controller, Wire("|220^HISTORY_EQBR`1" + BarRecords(1, 300) + "|"));
  // Completed inside: the rest of the outer reply is for nobody.
  EXPECT_EQ(m_log, (Log{"L data 1 256", "L data 1 1", "L complete 1"}));
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(History, GoingOffLineCompletesEveryQueryAndNothingIsResent) {
  m_controller.GoOnline();
  Log otherLog;
  auto other = std::make_unique<CRecordingListener>(&Loader(), otherLog, "O");
  m_listener.RequestHistory(m_listener.Bars());
  other->RequestHistory(other->Bars("GAZP"));
  m_controller.TakeSent();
  // The first completion submits (it waits for the next session) and frees
  // the other requester, which then hears nothing.
  m_listener.onComplete = [&](const CHistoryRequest&) {
    // Cleared first so that the hook runs only for the first completion.
    m_listener.onComplete = nullptr;
    EXPECT_EQ(m_listener.RequestHistory(m_listener.Bars("LKOH")), 3u);
    other.reset();
  };
  // Going off-line completes query 1, whose hook submits id 3 (held until on-line) and destroys
  // the other listener before its completion is told, so otherLog stays empty.
  m_controller.GoOffline();
  EXPECT_EQ(m_log, (Log{"L complete 1"}));
  EXPECT_TRUE(otherLog.empty());
  EXPECT_EQ(Loader().GetPendingCount(), 1u);
  EXPECT_FALSE(Reply("|220^HISTORY_EQBR`1^~0`1|"));

  m_controller.GoOnline();
  // The held query is sent once on-line; ids 1 and 2 are not sent again.
  EXPECT_EQ(m_controller.TakeSent(), (Log{Wire("|120^HISTORY_EQBR`3~0~3~4~8~5~6~7~9^~1`=LKOH|")}));
  // On-line again without going off-line sends nothing twice.
  m_controller.ConsumersOnline();
  EXPECT_TRUE(m_controller.TakeSent().empty());
}

TEST_F(History, DestroyingAListenerCancelsItsQueries) {
  m_controller.GoOnline();
  {
    Log log;
    CRecordingListener brief(&Loader(), log);
    brief.RequestHistory(brief.Bars());
    brief.RequestHistory(brief.Bars("GAZP"));
    EXPECT_EQ(Loader().GetPendingCount(), 2u);
  }
  // Leaving the scope destroyed brief, which cancelled both of its queries, so the count went from
  // 2 to 0.
  EXPECT_EQ(Loader().GetPendingCount(), 0u);
  EXPECT_FALSE(Reply("|220^HISTORY_EQBR`1|"));
}

TEST_F(History, AListenerOutlivingTheLoaderIsDetached) {
  Log log;
  CRecordingListener survivor(&Loader(), log);
  // After Shutdown the surviving listener is detached: GetLoader is null and a request is refused
  // with 0.
  m_controller.Shutdown();
  EXPECT_EQ(survivor.GetLoader(), nullptr);
  EXPECT_EQ(survivor.RequestHistory(survivor.Bars()), 0u);
}

}  // namespace
