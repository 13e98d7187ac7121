// The feeds in a connected session against the loopback peer: the real client
// thread and queue, the peer scripted as a server that answers history and
// order-book queries, and a connection that drops and comes back.

#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/controller/FeedFixture.h"
#include "tests/peer/LoopbackPeer.h"
#include "tests/support/TempModuleDirectory.h"

namespace {

using KvTest::CFeedController;
using KvTest::CLoopbackPeer;
using KvTest::kMustHappenMs;
using KvTest::PumpUntil;
using KvTest::Wire;

// The scripted server answers this frame with the matching "200" frame. Connect counts its copies
// to tell a new login from an earlier one.
const std::string kPing = Wire("|100^50`00:00:00|");

// The table, request id and instrument of a "120" query; empty when the
// frame is none.
struct Query {
  std::string table;
  std::string id;
  std::string instrument;
};

// For "|120^HISTORY_EQBR`1~0~3~4~8^~1`=SBER|", the table runs from the head to the first US
// ("HISTORY_EQBR"). The id runs from there to the next RS ("1"). The instrument follows the US
// that comes after the GS RS condition start ("SBER").
Query ParseQuery(const std::string& frame) {
  Query query;
  const std::string head = Wire("|120^");
  if (frame.compare(0, head.size(), head) != 0) return query;
  const size_t us = frame.find(US, head.size());
  const size_t rs = frame.find(RS, us);
  const size_t condition = frame.find(Wire("^~"), rs);
  // A frame that lacks any of the three marks gives an empty query, which the server handler
  // ignores.
  if (us == std::string::npos || rs == std::string::npos || condition == std::string::npos) return query;
  query.table = frame.substr(head.size(), us - head.size());
  query.id = frame.substr(us + 1, rs - us - 1);
  const size_t equals = frame.find(US, condition + 2);
  const size_t end = frame.find_first_of(std::string{RS, FS}, equals);
  // The +2 skips the US and the '=' in front of the value; the value ends at the next RS or at the
  // closing FS.
  query.instrument = frame.substr(equals + 2, end - equals - 2);
  return query;
}

// Ends the initial load at the ping; answers a bars query in two data
// messages and a closing one, and an order-book query with two entries.
// Queries for "SILENT" are never answered.
KvTest::PeerOptions ServerOptions(std::atomic<int>* queries) {
  KvTest::PeerOptions options;
  options.onFrame = [queries](CLoopbackPeer& peer, const std::string& frame) {
    if (frame == kPing) {
      peer.SendFrames(Wire("|200^50`00:00:00|"));
      return;
    }
    const Query query = ParseQuery(frame);
    if (query.table.empty()) return;
    ++*queries;
    // The query is counted but left unanswered, so the loader's request stays pending until the
    // connection drops.
    if (query.instrument == "SILENT") return;
    // Each reply echoes the table and the request id. A frame that holds only this head, with no
    // rows, is the closing message.
    const std::string head = "|220^" + query.table + "`" + query.id;
    if (query.table == "HISTORY_EQBR") {
      // The first message carries bars 1 and 2 and the second carries bar 3. The listener
      // therefore sees batches {2, 1} and keys {1, 2, 3}.
      peer.SendFrames(Wire(head + "^~0`1~3`05.12.2026~4`10:00:00~8`100^~0`2~3`05.12.2026~4`10:01:00~8`101|" + head +
                           "^~0`3~3`05.12.2026~4`10:02:00~8`102|" + head + "|"));
    } else {
      // Entries 11 and 12 are sent with the asked instrument in I_NAME, so a subscribed book ends
      // with two rows.
      peer.SendFrames(Wire(head + "^~0`11~1`" + query.instrument + "~2`99.5~3`10~4`0^~0`12~1`" + query.instrument +
                           "~2`100.5~3`7~4`1|" + head + "|"));
    }
  };
  return options;
}

class CRecordingListener : public CHistoryListener {
 public:
  explicit CRecordingListener(CHistoryLoader* loader) : CHistoryListener(loader) {}
  void OnData(const CHistoryRequest&, const CHistoryReply& reply) override {
    m_batches.push_back(reply.m_count);
    for (uint32_t i = 0; i < reply.m_count; ++i) m_keys.push_back(reply.m_bars[i].m_key);
  }
  void OnComplete(const CHistoryRequest&) override { ++m_completions; }
  // The query the test expects lists columns 0, 3, 4 and 8. In HISTORY_EQBR those are I_RID,
  // I_DATE, I_TIME and I_LAST.
  CHistoryRequest Bars(const std::string& instrument) const {
    CHistoryRequest request;
    request.m_table = "HISTORY_EQBR";
    request.m_instrument = instrument;
    request.m_fields = CHistoryRequest::kLast;
    return request;
  }
  std::vector<uint32_t> m_batches;
  std::vector<uint32_t> m_keys;
  int m_completions = 0;
};

class CBookView : public IOrderBookSubscriber {
 public:
  // Copying the entry's rows on each refresh lets the tests judge what a view got from its size
  // alone.
  void RefreshRows(const CSubscriptionEntry& entry) override { entry.CopyRows(m_rows); }
  std::vector<COrderBookEntry> m_rows;
};

class FeedSession : public ::testing::Test {
 protected:
  // m_queries is declared before m_peer, so it exists when the peer's handler takes its address.
  // The controller is declared after the peer, so it is destroyed first.
  FeedSession() : m_peer(ServerOptions(&m_queries)) {
    m_controller.m_recordSends = false;
    m_controller.Init();
    m_controller.m_server.host = L"127.0.0.1";
    m_controller.m_server.port = m_peer.GetPort();
    m_controller.m_server.user = L"user";
    m_controller.m_server.password = L"secret";
  }
  bool Pump(const std::function<bool()>& done) { return PumpUntil(m_controller, done); }
  // The peer's earlier ping count is taken first, so only a ping from this connection, together
  // with the on-line state, counts as success.
  bool Connect() {
    const size_t logins = m_peer.CountFrames(kPing);
    return m_controller.Connect() &&
           Pump([&] { return m_peer.CountFrames(kPing) > logins && m_controller.IsOnline(); });
  }
  size_t Count(const std::string& wireText) const { return m_peer.CountFrames(Wire(wireText)); }

  KvTest::CTempModuleDirectory m_directory;
  std::atomic<int> m_queries{0};
  CLoopbackPeer m_peer;
  CFeedController m_controller;
};

// The repeated SBER subscription shares condition 1 and nothing is sent for it. Only the second
// Unsubscribe sends 123 for condition 1. GAZP gets condition 2, a 130 frame, and then 103 and 123
// when it is released.
TEST_F(FeedSession, AQuotesConditionIsCountedAndReleased) {
  ASSERT_TRUE(Connect());
  CSubscriptionRegistry& registry = *m_controller.m_registry;
  registry.Subscribe(L"QUOTES_EQBR", 1, CValue("SBER"));
  registry.Subscribe(L"QUOTES_EQBR", 1, CValue("SBER"));
  registry.Unsubscribe(L"QUOTES_EQBR", 1, CValue("SBER"));
  registry.SubscribeQuotes({{L"EQBR", {{L"GAZP", L"Gazprom"}}}});
  registry.Unsubscribe(L"QUOTES_EQBR", 1, CValue("SBER"));
  registry.UnsubscribeQuotes({{L"EQBR", {{L"GAZP", L"Gazprom"}}}}, false);
  ASSERT_TRUE(m_peer.WaitForFrame(Wire("|123^QUOTES_EQBR`2|"), kMustHappenMs));
  const std::vector<std::string> expected = {
      Wire("|122^QUOTES_EQBR`0`1`OR^=~1`SBER|"), Wire("|106^QUOTES_EQBR|"),
      Wire("|122^QUOTES_EQBR`0`2`OR^=~1`GAZP|"), Wire("|130^QUOTES_EQBR`0^~1`=GAZP|"),
      Wire("|123^QUOTES_EQBR`1|"),               Wire("|103^QUOTES_EQBR|"),
      Wire("|123^QUOTES_EQBR`2|")};
  std::vector<std::string> received = m_peer.GetFrames();
  // Keeps only the last seven frames, dropping the ones sent during login.
  received.erase(received.begin(), received.end() - static_cast<ptrdiff_t>(expected.size()));
  EXPECT_EQ(received, expected);
}

TEST_F(FeedSession, AHistoryQueryIsAnsweredInSeveralReplies) {
  ASSERT_TRUE(Connect());
  CRecordingListener listener(m_controller.m_loader.get());
  // The first request gets id 1, which is the id the scripted server echoes back.
  EXPECT_EQ(listener.RequestHistory(listener.Bars("SBER")), 1u);
  ASSERT_TRUE(Pump([&] { return listener.m_completions == 1; }));
  EXPECT_EQ(Count("|120^HISTORY_EQBR`1~0~3~4~8^~1`=SBER|"), 1u);
  EXPECT_EQ(listener.m_batches, (std::vector<uint32_t>{2, 1}));
  EXPECT_EQ(listener.m_keys, (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(FeedSession, TwoOrderBookViewsOfOneInstrumentShareOneBook) {
  ASSERT_TRUE(Connect());
  CBookView first;
  CBookView second;
  COrderBookFeed& feed = *m_controller.m_feed;
  const CSubscriptionEntry* book = feed.Subscribe("BOOK_EQBR", CInstrument(L"SBER", L"Sber"), &first);
  feed.Subscribe("BOOK_EQBR", CInstrument(L"SBER", L"Sber"), &second);
  ASSERT_TRUE(Pump([&] { return first.m_rows.size() == 2 && second.m_rows.size() == 2; }));
  ASSERT_TRUE(m_peer.WaitForFrame(Wire("|106^BOOK_EQBR|"), kMustHappenMs));
  EXPECT_EQ(m_queries.load(), 1);
  EXPECT_EQ(Count("|122^BOOK_EQBR`0`1`OR^=~1`SBER|"), 1u);

  // A new row of the instrument reaches both.
  m_peer.SendFrames(Wire("|2^BOOK_EQBR^~0`13~1`SBER~2`101~3`1~4`1|"));
  ASSERT_TRUE(Pump([&] { return first.m_rows.size() == 3 && second.m_rows.size() == 3; }));
  feed.Unsubscribe(book, &first);
  feed.Unsubscribe(book, &second);
  EXPECT_TRUE(m_peer.WaitForFrame(Wire("|103^BOOK_EQBR|"), kMustHappenMs));
  EXPECT_EQ(Count("|123^BOOK_EQBR`1|"), 1u);
}

TEST_F(FeedSession, AfterAReconnectionTheBooksAndWaitingQueriesAreRequestedAgain) {
  ASSERT_TRUE(Connect());
  CBookView view;
  m_controller.m_feed->Subscribe("BOOK_EQBR", CInstrument(L"SBER", L"Sber"), &view);
  CRecordingListener listener(m_controller.m_loader.get());
  listener.RequestHistory(listener.Bars("SILENT"));
  ASSERT_TRUE(Pump([&] { return view.m_rows.size() == 2 && m_queries.load() == 2 && Count("|106^BOOK_EQBR|") == 1; }));

  // The unanswered query ends with the connection; the conditions go too.
  m_peer.CloseConnection();
  ASSERT_TRUE(Pump([&] { return listener.m_completions == 1 && !m_controller.IsOnline(); }));
  EXPECT_EQ(m_controller.m_registry->GetConditionCount(), 0u);
  EXPECT_EQ(m_controller.m_loader->GetPendingCount(), 0u);
  // Asked for while off-line: it waits for the next session.
  listener.RequestHistory(listener.Bars("SBER"));
  EXPECT_EQ(m_controller.m_loader->GetPendingCount(), 1u);

  // The new session starts from empty tables, so the book empties and is
  // refilled by its renewed query.
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Pump([&] {
    return listener.m_completions == 2 && view.m_rows.size() == 2 && Count("|106^BOOK_EQBR|") == 2;
  }));
  // Four queries in all: the book and SILENT in the first session, then the renewed book and SBER
  // in the second.
  EXPECT_EQ(m_queries.load(), 4);
  EXPECT_EQ(Count("|122^BOOK_EQBR`0`1`OR^=~1`SBER|"), 1u);
  EXPECT_EQ(Count("|122^BOOK_EQBR`0`2`OR^=~1`SBER|"), 1u);
  // The keys come only from the SBER reply, because SILENT ended without data.
  EXPECT_EQ(listener.m_keys, (std::vector<uint32_t>{1, 2, 3}));
}

}  // namespace
