/*
 * Drives the trading server with a real recording client over loopback and checks what goes over
 * the wire. It covers the login, the catalog in parts, snapshots and the closing ping, error
 * statuses, orders in the "500" envelope, history, conditions, faults and rows put by the test.
 * Each test starts a server, logs in, writes raw frames and waits for expected messages. Fence
 * relies on the ping answer coming after everything sent before it, so the messages received
 * before it can be counted.
 */
#include "tests/peer/TradingServer.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "comm/Message.h"
#include "foundation/Pack.h"
#include "tests/comm/RecordingClient.h"
#include "tests/peer/SampleCatalog.h"
#include "tests/support/Timeouts.h"

namespace {

using KvTest::kMustHappenMs;

const std::string kFS = "\x1C";
const std::string kGS = "\x1D";
const std::string kRS = "\x1E";
const std::string kUS = "\x1F";
const std::string kSber = "\xD1\xE1\xE5\xF0\xE1\xE0\xED\xEA";  // Сбербанк
const std::string kBond = "\xCE\xD4\xC7 26238";                 // ОФЗ 26238
// This ping with status 50 ends the initial load; the server answers with the same time under
// "200", after the snapshots asked for before it.
const std::string kClosingPing = kFS + "100" + kGS + "50" + kUS + "00:00:00" + kFS;
const std::string kPingAnswer = kFS + "200" + kGS + "50" + kUS + "00:00:00" + kFS;

// Wraps a request in the "500" envelope of user.user.kv. inner.substr(1) drops the inner frame's
// opening FS so that it goes on inside the envelope's frame: FS 101 GS CLIENTS FS becomes FS 500
// GS kv US user.user.kv US 1 GS 1 GS 101 GS CLIENTS FS.
std::string Envelope(const std::string& inner, const std::string& user = "user") {
  return kFS + "500" + kGS + "kv" + kUS + user + "." + user + ".kv" + kUS + "1" + kGS + "1" + kGS + inner.substr(1);
}

// Same layout as the server's StatusTextFrame: FS 200 GS code, then GS and each text, so expected
// errors compare byte for byte.
std::string Status(const std::string& code, const std::vector<std::string>& texts = {}) {
  std::string frame = kFS + "200" + kGS + code;
  for (const std::string& text : texts) frame += kGS + text;
  return frame + kFS;
}

// A row message read with the client's own parser: its type, table, key and
// the value of every field number.
struct ReadRow {
  int type = 0;
  std::string table;
  std::string key;
  std::map<int, std::string> fields;
};

// Field 1 is the table and field 2 the key. From field 3 on, each RS field followed by a US field
// becomes one number-to-value entry, so the bare key after the table appears in fields only when
// RS 0 repeats it.
ReadRow Read(const std::string& frame) {
  const CMessage message(frame.data(), frame.size());
  ReadRow row;
  row.type = message.GetType();
  row.table = message.GetText(1);
  row.key = message.GetText(2);
  for (int i = 3; i + 2 < message.GetFieldCount(); ++i)
    if (message.GetSeparator(i) == 0x1E && message.GetSeparator(i + 1) == 0x1F) row.fields[message.GetInt(i)] = message.GetText(i + 1);
  return row;
}

// The trading server and a real client logged in to it, with compression on.
class TradingSession : public ::testing::Test {
 protected:
  // Each call replaces the server, so a test that loops gets a fresh server, with fresh state and
  // port, for each case.
  void Start(KvTest::TradingServerOptions options = {}) { m_server = std::make_unique<KvTest::CTradingServer>(options); }

  bool Connect(const wchar_t* password = L"secret") {
    KvComm2::CServerSettings server;
    server.host = L"127.0.0.1";
    server.port = m_server->GetPort();
    server.user = L"user";
    server.password = password;
    // The greeting is the first message of a connection.
    const size_t before = m_client.Messages().size();
    const size_t results = m_client.LoginResults().size();
    // The chain stops at the first failure: connect, then the greeting, which must be status 2003,
    // as the next message, the password login, and one new login result. The result's value is
    // left to the caller, so a refused login still returns true.
    return m_client.Connect(server, nullptr) && m_client.WaitForMessageCount(before + 1, kMustHappenMs) &&
           m_client.Messages().back() == KvTest::StatusFrame("2003") &&
           m_client.LoginByPassword(nullptr) && m_client.WaitForLoginResults(results + 1, kMustHappenMs);
  }

  void LogIn() {
    ASSERT_TRUE(Connect());
    // Result 0 means accepted; status 1000 must also arrive before the test goes on writing.
    ASSERT_EQ(m_client.LoginResults().back(), 0);
    ASSERT_TRUE(m_client.WaitForMessage(KvTest::StatusFrame("1000"), kMustHappenMs));
  }

  // Raw bytes go past the client's own request building, so tests can send malformed, foreign or
  // several frames at once.
  void Write(const std::string& frames) { ASSERT_TRUE(m_client.Write(frames.data(), static_cast<int>(frames.size()), false)); }

  // Everything the server sent before it answers this ping has arrived.
  void Fence(const std::string& time) {
    // The server answers in order and holds its lock while sending. Once the answer with this time
    // arrives, every earlier reply and row has arrived too. Each fence uses its own time so an
    // older answer cannot satisfy it.
    Write(kFS + "100" + kGS + "50" + kUS + time + kFS);
    ASSERT_TRUE(m_client.WaitForMessage(kFS + "200" + kGS + "50" + kUS + time + kFS, kMustHappenMs));
  }

  void Expect(const std::string& request, const std::string& answer) {
    Write(request);
    EXPECT_TRUE(m_client.WaitForMessage(answer, kMustHappenMs)) << "no answer to " << request.substr(1, 12);
  }

  // Without a table the match is on the type prefix alone, so "2" would also match "201" and
  // "220". Callers that count row messages pass a table, and the GS after the type then fixes the
  // type.
  std::vector<std::string> MessagesOf(const std::string& type, const std::string& table = std::string()) {
    std::vector<std::string> found;
    for (const std::string& message : m_client.Messages())
      if (message.rfind(kFS + type + (table.empty() ? std::string() : kGS + table), 0) == 0) found.push_back(message);
    return found;
  }

  std::unique_ptr<KvTest::CTradingServer> m_server;
  KvTest::CRecordingClient m_client;  // after the server: it goes first
};

TEST_F(TradingSession, LoginIsAcceptedOnlyWithTheCredentialsAndUnlessRefused) {
  struct Case {
    bool refuse;
    const wchar_t* password;
    int result;
  };
  // Each case gets a fresh server: the right password gives 0, a wrong one or a refusal gives 1,
  // and Connect succeeds in all three because a result arrives either way.
  for (const Case& c : {Case{false, L"secret", 0}, Case{false, L"wrong", 1}, Case{true, L"secret", 1}}) {
    Start();
    m_server->SetRefuseLogin(c.refuse);
    ASSERT_TRUE(Connect(c.password));
    EXPECT_EQ(m_client.LoginResults().back(), c.result);
    m_client.Disconnect();
  }
}

TEST_F(TradingSession, CatalogArrivesInPartsThatJoinAndUnpackToTheSample) {
  KvTest::TradingServerOptions options;
  // Small parts, three per reply, make several replies, so joining across replies is exercised.
  options.catalogPartSize = 500;
  options.catalogPartsPerReply = 3;
  Start(options);
  LogIn();
  // Version "000000.00" differs from the served "261212.01", so every part is sent; the expected
  // message is the header-only reply that ends the answer.
  Expect(kFS + "120" + kGS + "CATALOG" + kUS + "0" + kRS + "0" + kRS + "3" + kRS + "4" + kGS + kRS + "1" + kUS + "=ZID" +
             kRS + "2" + kUS + "!000000.00" + kFS,
         kFS + "220" + kGS + "CATALOG" + kUS + "0" + kFS);
  // Joined as the controller joins them: RS 3 the part number, RS 4 its text.
  std::map<int, std::string> parts;
  const std::vector<std::string> replies = MessagesOf("220", "CATALOG");
  for (const std::string& reply : replies) {
    const CMessage message(reply.data(), reply.size());
    int field = -1;
    int number = -1;
    for (int i = 2; i < message.GetFieldCount() - 1; ++i) {
      // A GS opens the next record. emplace records the previous part number with empty text only
      // when it has no entry yet, and leaves a part that already holds text unchanged.
      if (message.GetSeparator(i) == 0x1D && number >= 0) parts.emplace(number, std::string());
      if (message.GetSeparator(i) == 0x1E) field = message.GetInt(i);
      // US after RS 3 gives the part number and US after RS 4 the text stored under it. The map
      // then joins parts in number order whatever order they came in.
      if (message.GetSeparator(i) == 0x1F && field == 3) number = message.ParseInt(i);
      if (message.GetSeparator(i) == 0x1F && field == 4) parts[number] = message.GetText(i);
    }
  }
  std::string joined;
  for (const auto& [number, text] : parts) joined += text;
  // Parts of 500 characters, rounded up: for example, 1234 Base64 characters give (1234 + 499) /
  // 500 = 3 parts.
  const size_t partCount = (KvTest::PackBase64(KvTest::SampleCatalogXml()).size() + 499) / 500;
  EXPECT_EQ(parts.size(), partCount);
  // Three parts per reply, rounded up, plus the closing reply: 7 parts give (7 + 2) / 3 + 1 = 4
  // replies.
  EXPECT_EQ(replies.size(), (partCount + 2) / 3 + 1);
  std::vector<unsigned char> catalog;
  Win32::Unpack(std::vector<char>(joined.begin(), joined.end()), catalog);
  EXPECT_EQ(std::string(catalog.begin(), catalog.end()), KvTest::SampleCatalogXml());
}

TEST_F(TradingSession, CatalogQueryAnswersOnlyTheClosingReplyToTheCurrentVersionAndRefusesAMalformedOne) {
  Start();
  LogIn();
  const std::string query = kFS + "120" + kGS + "CATALOG" + kUS + "0" + kRS + "0" + kRS + "3" + kRS + "4" + kGS + kRS + "1" +
                            kUS + "=ZID" + kRS + "2" + kUS + "!261212.01" + kFS;
  // A query for the version the server holds gets only the closing reply, so exactly one "220" is
  // found.
  Expect(query, kFS + "220" + kGS + "CATALOG" + kUS + "0" + kFS);
  EXPECT_EQ(MessagesOf("220").size(), 1u);
  // This query has a different condition and no fields 3 and 4, and it is refused with status 12
  // and no reply records.
  Expect(kFS + "120" + kGS + "CATALOG" + kUS + "0" + kRS + "0" + kGS + kRS + "1" + kUS + "=XYZ" + kFS, Status("12"));
}

TEST_F(TradingSession, SubscriptionsGetSnapshotChunksAndThePingAnswerComesLast) {
  KvTest::TradingServerOptions options;
  options.snapshotRowsPerChunk = 3;
  Start(options);
  LogIn();
  // Three frames in one write. CLIENTS goes in the envelope because it is a user's table,
  // SECURITIES_EQBR goes bare, and the closing ping's answer must follow both snapshots.
  Write(Envelope(kFS + "101" + kGS + "CLIENTS" + kFS) + kFS + "101" + kGS + "SECURITIES_EQBR" + kFS + kClosingPing);
  ASSERT_TRUE(m_client.WaitForMessage(kPingAnswer, kMustHappenMs));
  const std::vector<std::string> clients = MessagesOf("201", "CLIENTS");
  // Both client rows fit one chunk of three, and an empty 201 for the table ends the snapshot.
  EXPECT_EQ(clients, (std::vector<std::string>{
                         kFS + "201" + kGS + "CLIENTS" + kGS + kRS + "0" + kUS + "1001" + kRS + "1" + kUS +
                             "\xC8\xE2\xE0\xED\xEE\xE2 \xC8\xE2\xE0\xED \xC8\xE2\xE0\xED\xEE\xE2\xE8\xF7" + kRS + "2" +
                             kUS + "user" + kGS + kRS + "0" + kUS + "1002" + kRS + "1" + kUS +
                             "\xCE\xCE\xCE \xD0\xEE\xEC\xE0\xF8\xEA\xE0" + kRS + "2" + kUS + "other" + kFS,
                         kFS + "201" + kGS + "CLIENTS" + kFS}));
  // Four instruments in chunks of three rows, then the end of the snapshot.
  const std::vector<std::string> securities = MessagesOf("201", "SECURITIES_EQBR");
  ASSERT_EQ(securities.size(), 3u);
  // One GS before the table plus one per row, so 4 means three rows and 2 means one: 3 + 1
  // instruments.
  EXPECT_EQ(std::count(securities[0].begin(), securities[0].end(), '\x1D'), 4);
  EXPECT_EQ(std::count(securities[1].begin(), securities[1].end(), '\x1D'), 2);
  EXPECT_EQ(securities[2], kFS + "201" + kGS + "SECURITIES_EQBR" + kFS);
  EXPECT_EQ(m_client.Messages().back(), kPingAnswer);
  EXPECT_EQ(m_server->GetSubscribedTables(), (std::vector<std::string>{"CLIENTS", "SECURITIES_EQBR"}));
}

TEST_F(TradingSession, SnapshotOfType230CarriesTheKeyField) {
  KvTest::TradingServerOptions options;
  options.snapshotType = 230;
  Start(options);
  LogIn();
  // A 230 chunk carries one more field after the table, here 0, and the empty 230 with that field
  // ends the snapshot; the wait is for that end.
  Expect(Envelope(kFS + "101" + kGS + "MARGIN" + kFS), kFS + "230" + kGS + "MARGIN" + kGS + "0" + kFS);
  const std::vector<std::string> chunks = MessagesOf("230", "MARGIN");
  ASSERT_EQ(chunks.size(), 2u);
  // The first row follows right after that field, opening with RS 0 US 1, its key field.
  EXPECT_EQ(chunks[0].rfind(kFS + "230" + kGS + "MARGIN" + kGS + "0" + kGS + kRS + "0" + kUS + "1" + kRS, 0), 0u);
}

TEST_F(TradingSession, RequestsTheServerDoesNotTakeAreAnsweredWithItsErrorStatuses) {
  Start();
  LogIn();
  const struct {
    std::string request;
    std::string answer;
  } cases[] = {
      {kFS + "101" + kGS + "ORDERS_EQBR" + kFS, Status("303", {"ORDERS_EQBR"})},  // a user's table outside the envelope
      {kFS + "101" + kGS + "NOSUCH" + kFS, Status("9", {"NOSUCH"})},
      {Envelope(kFS + "101" + kGS + "ORDERS_EQBR" + kFS, "other"), Status("302", {"other.other.kv"})},
      {kFS + "500" + kGS + "kv" + kUS + "user.user.kv" + kUS + "1" + kGS + "3" + kGS + "XYZ" + kFS, Status("516")},
      {kFS + "2" + kGS + "STOPLOSS_EQBR" + kUS + kRS + "3" + kUS + "EQBR" + kFS, Status("303")},
      {Envelope(kFS + "2" + kGS + "QUOTES_EQBR" + kUS + kRS + "4" + kUS + "1" + kFS), Status("10", {"QUOTES_EQBR"})},
      {Envelope(kFS + "3" + kGS + "NEW_ORDER_EQBR" + kUS + "1" + kFS), Status("511", {"NEW_ORDER_EQBR"})},
      {kFS + "123" + kGS + "QUOTES_EQBR" + kUS + "77" + kFS, Status("18", {"QUOTES_EQBR"})},
      {kFS + "122" + kGS + "QUOTES_EQBR" + kUS + "0" + kUS + "1" + kFS, Status("12")},
  };
  // All cases run on one session and in order, so a refused request must not end the session. Each
  // request must bring back exactly its status, texts included.
  for (const auto& c : cases) Expect(c.request, c.answer);
}

class OrderSession : public TradingSession {
 protected:
  void StartTrading(KvTest::OrderFill fill) {
    KvTest::TradingServerOptions options;
    options.orderFill = fill;
    Start(options);
    LogIn();
    // Both user tables are subscribed in the envelope, and the ping answer confirms both
    // snapshots, so the orders and trades sent later reach this client as type 2 and 3 messages.
    Write(Envelope(kFS + "101" + kGS + "ORDERS_EQBR" + kFS) + Envelope(kFS + "101" + kGS + "TRADES_EQBR" + kFS) +
          kClosingPing);
    ASSERT_TRUE(m_client.WaitForMessage(kPingAnswer, kMustHappenMs));
  }

  static std::string Order(const std::string& account, const std::string& buySell, const std::string& price,
                           const std::string& quantity) {
    // Fields 1 to 7 of the request carry the account, the direction, the market, a note, the
    // price, the quantity and the instrument code.
    return Envelope(kFS + "2" + kGS + "NEW_ORDER_EQBR" + kUS + kRS + "1" + kUS + account + kRS + "2" + kUS + buySell + kRS +
                    "3" + kUS + "EQBR" + kRS + "4" + kUS + "note" + kRS + "5" + kUS + price + kRS + "6" + kUS + quantity +
                    kRS + "7" + kUS + "SBER" + kFS);
  }
};

TEST_F(OrderSession, AnOrderRequestInsertsAnOrderRowWhoseExecutionChangesItsState) {
  StartTrading(KvTest::OrderFill::kNever);
  Write(Order("L01-00000F00", "B", "250.5", "7"));
  ASSERT_TRUE(m_server->WaitForAcceptedOrders(1, kMustHappenMs));
  // Order numbers start at 2001 and rise by one for each accepted order.
  EXPECT_EQ(m_server->GetAcceptedOrders(), std::vector<uint32_t>{2001});
  Fence("01:00:00");
  const std::vector<std::string> inserted = MessagesOf("2", "ORDERS_EQBR");
  ASSERT_EQ(inserted.size(), 1u);
  ReadRow row = Read(inserted[0]);
  EXPECT_EQ(row.key, "2001");
  // Sixteen fields, numbered 0 to 15, before the clock fields are dropped.
  ASSERT_EQ(row.fields.size(), 16u);
  row.fields.erase(1);  // date and time of the server's clock
  row.fields.erase(2);
  // Price 250.5 comes back as 250.50. Fields 8 and 9 are both 7 before any execution, and the
  // update after execution sets 9 to 0 and 10 from 13 to 14.
  EXPECT_EQ(row.fields, (std::map<int, std::string>{{0, "2001"}, {3, "EQBR"}, {4, kSber}, {5, "SBER"}, {6, "3"},
                                                     {7, "250.50"}, {8, "7"}, {9, "7"}, {10, "13"}, {11, "L01-00000F00"},
                                                     {12, "note"}, {13, "1001"}, {14, "1"}, {15, "1"}}));

  ASSERT_TRUE(m_server->ExecuteOrder(2001));
  // Once executed the order is no longer active, so a second execution returns false.
  EXPECT_FALSE(m_server->ExecuteOrder(2001));
  // The update carries only fields 0, 3, 4 and 5, plus the two that changed: field 9 to 0 and
  // field 10 to 14.
  ASSERT_TRUE(m_client.WaitForMessage(kFS + "3" + kGS + "ORDERS_EQBR" + kUS + "2001" + kRS + "0" + kUS + "2001" + kRS + "3" +
                                          kUS + "EQBR" + kRS + "4" + kUS + kSber + kRS + "5" + kUS + "SBER" + kRS + "9" +
                                          kUS + "0" + kRS + "10" + kUS + "14" + kFS,
                                      kMustHappenMs));
  Fence("01:00:01");
  const std::vector<std::string> trades = MessagesOf("2", "TRADES_EQBR");
  ASSERT_EQ(trades.size(), 1u);
  const ReadRow trade = Read(trades[0]);
  EXPECT_EQ(trade.key, "5001");
  // Trade numbers start at 5001; the trade names order 2001 in field 1 and repeats its price
  // 250.50 and quantity 7.
  EXPECT_EQ(trade.fields.at(1), "2001");
  EXPECT_EQ(trade.fields.at(8), "250.50");
  EXPECT_EQ(trade.fields.at(9), "7");
  EXPECT_EQ(trade.fields.at(13), "14");
  // The position grows by what was bought.
  bool found = false;
  for (const KvTest::WireRow& position : m_server->GetRows("PORTFOLIO")) {
    if (position.at(1) != "L01-00000F00" || position.at(5) != "SBER") continue;
    found = true;
    // 107 is the sample position plus the 7 bought, so this account held 100 of SBER before.
    EXPECT_EQ(position.at(7), "107");
  }
  EXPECT_TRUE(found);
}

TEST_F(OrderSession, AnOrderIsExecutedAtOnceWhenToldSo) {
  StartTrading(KvTest::OrderFill::kAtOnce);
  Write(Order("L01-00000F00", "S", "100", "1"));
  ASSERT_TRUE(m_server->WaitForAcceptedOrders(1, kMustHappenMs));
  Fence("01:00:00");
  EXPECT_EQ(MessagesOf("2", "ORDERS_EQBR").size(), 1u);
  ASSERT_EQ(MessagesOf("3", "ORDERS_EQBR").size(), 1u);
  // With kAtOnce the insert is followed by one update to state 14 and one trade, all before the
  // fence.
  EXPECT_EQ(Read(MessagesOf("3", "ORDERS_EQBR")[0]).fields.at(10), "14");
  EXPECT_EQ(MessagesOf("2", "TRADES_EQBR").size(), 1u);
}

TEST_F(OrderSession, AWithdrawalMarksAnActiveOrderWithdrawnAndIsRefusedOnce) {
  StartTrading(KvTest::OrderFill::kNever);
  const std::string withdrawal = Envelope(kFS + "2" + kGS + "WITHDRAW_ORDER_EQBR" + kUS + kRS + "1" + kUS + "101" + kRS + "2" +
                                          kUS + "L01-00000F00" + kRS + "3" + kUS + "EQBR" + kFS);
  // Order 101 comes from the sample data and is active. Its withdrawal is an update to 16 in field
  // 10, with field 9 still 10.
  Expect(withdrawal, kFS + "3" + kGS + "ORDERS_EQBR" + kUS + "101" + kRS + "0" + kUS + "101" + kRS + "3" + kUS + "EQBR" + kRS +
                         "4" + kUS + kSber + kRS + "5" + kUS + "SBER" + kRS + "9" + kUS + "10" + kRS + "10" + kUS + "16" + kFS);
  // The second withdrawal finds the order no longer active: status 509 with a text and the order
  // number.
  Expect(withdrawal, Status("509", {"\xC7\xE0\xFF\xE2\xEA\xE0 \xED\xE5 \xE0\xEA\xF2\xE8\xE2\xED\xE0", "101"}));
}

TEST_F(OrderSession, RejectedOrdersGetAStatusAndNoRow) {
  StartTrading(KvTest::OrderFill::kNever);
  // An unknown account is refused with a text and the account; quantity 0 is refused with a text
  // only.
  Expect(Order("NOSUCH", "B", "250", "1"),
         Status("509", {"\xCD\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xFB\xE9 \xF1\xF7\xE5\xF2", "NOSUCH"}));
  Expect(Order("L01-00000F00", "B", "250", "0"),
         Status("509", {"\xCD\xE5\xE2\xE5\xF0\xED\xEE\xE5 \xEA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xEE \xE8\xEB\xE8 \xF6\xE5\xED\xE0"}));
  // Refused orders leave no row and no accepted number.
  EXPECT_TRUE(MessagesOf("2", "ORDERS_EQBR").empty());
  EXPECT_TRUE(m_server->GetAcceptedOrders().empty());
}

TEST_F(OrderSession, ConditionalOrdersAreInsertedChangedAndDeletedInTheirTable) {
  StartTrading(KvTest::OrderFill::kNever);
  Write(Envelope(kFS + "101" + kGS + "STOPLOSS_EQBR" + kFS));
  // The stop-loss is inserted through the envelope with market, instrument, field 6 and price 240;
  // the server assigns the rest, including key 1.
  Write(Envelope(kFS + "2" + kGS + "STOPLOSS_EQBR" + kUS + kRS + "3" + kUS + "EQBR" + kRS + "4" + kUS + "SBER" + kRS + "6" +
                 kUS + "3" + kRS + "9" + kUS + "240" + kFS));
  Fence("01:00:00");
  ASSERT_EQ(MessagesOf("2", "STOPLOSS_EQBR").size(), 1u);
  const ReadRow inserted = Read(MessagesOf("2", "STOPLOSS_EQBR")[0]);
  EXPECT_EQ(inserted.key, "1");
  EXPECT_EQ(inserted.fields.at(7), "20");  // waiting for its condition
  EXPECT_EQ(inserted.fields.at(9), "240");
  // An update of key 1 setting field 7 to 16 is echoed as an update with fields 0, 3 and 4 and the
  // changed field.
  Expect(Envelope(kFS + "3" + kGS + "STOPLOSS_EQBR" + kUS + "1" + kRS + "0" + kUS + "1" + kRS + "7" + kUS + "16" + kFS),
         kFS + "3" + kGS + "STOPLOSS_EQBR" + kUS + "1" + kRS + "0" + kUS + "1" + kRS + "3" + kUS + "EQBR" + kRS + "4" + kUS +
             "SBER" + kRS + "7" + kUS + "16" + kFS);
  Expect(Envelope(kFS + "1" + kGS + "STOPLOSS_EQBR" + kUS + "1" + kFS), kFS + "1" + kGS + "STOPLOSS_EQBR" + kUS + "1" + kFS);
  // A second delete finds no row with key 1 and gets 514 with the table and key.
  Expect(Envelope(kFS + "1" + kGS + "STOPLOSS_EQBR" + kUS + "1" + kFS), Status("514", {"STOPLOSS_EQBR", "1"}));
}

TEST_F(TradingSession, HistoryQueriesAreAnsweredInSeveralRepliesWithTheFieldsAskedFor) {
  KvTest::TradingServerOptions options;
  options.historyRecordsPerReply = 3;
  options.historyMaxBars = 5;
  Start(options);
  LogIn();
  // The order book of one instrument: ten entries, the fields asked for only.
  Expect(kFS + "120" + kGS + "ORDERBOOK_EQBR" + kUS + "7" + kRS + "0" + kRS + "8" + kRS + "7" + kRS + "3" + kRS + "4" + kRS +
             "6" + kRS + "5" + kGS + kRS + "1" + kUS + "=" + kBond + kFS,
         kFS + "220" + kGS + "ORDERBOOK_EQBR" + kUS + "7" + kFS);
  const std::vector<std::string> book = MessagesOf("220", "ORDERBOOK_EQBR");
  ASSERT_EQ(book.size(), 5u);  // 3 + 3 + 3 + 1 entries, then the closing reply
  size_t entries = 0;
  for (size_t i = 0; i + 1 < book.size(); ++i) {
    const CMessage message(book[i].data(), book[i].size());
    std::set<int> fields;
    for (int f = 3; f < message.GetFieldCount() - 1; ++f) {
      // Each GS after the header opens an entry, and each RS names one of its fields.
      if (message.GetSeparator(f) == 0x1D) ++entries;
      if (message.GetSeparator(f) == 0x1E) fields.insert(message.GetInt(f));
    }
    EXPECT_EQ(fields, (std::set<int>{0, 3, 4, 5, 6, 7, 8}));
  }
  EXPECT_EQ(entries, 10u);
  // Minute bars up to now, at most as many as the server keeps.
  Expect(kFS + "120" + kGS + "HISTORY_EQBR" + kUS + "8" + kRS + "0" + kRS + "2" + kRS + "3" + kRS + "7" + kGS + kRS + "1" +
             kUS + "=" + kSber + kFS,
         kFS + "220" + kGS + "HISTORY_EQBR" + kUS + "8" + kFS);
  size_t bars = 0;
  // One GS in each reply belongs to the header, so the count minus one is that reply's bars, and
  // the closing reply adds 0. historyMaxBars caps the total at 5.
  for (const std::string& reply : MessagesOf("220", "HISTORY_EQBR")) bars += static_cast<size_t>(std::count(reply.begin(), reply.end(), '\x1D')) - 1;
  EXPECT_EQ(bars, 5u);
  // An unknown instrument gets only the closing reply, with no error status.
  Expect(kFS + "120" + kGS + "HISTORY_EQBR" + kUS + "9" + kRS + "0" + kGS + kRS + "1" + kUS + "=NOSUCH" + kFS,
         kFS + "220" + kGS + "HISTORY_EQBR" + kUS + "9" + kFS);
}

TEST_F(TradingSession, ConditionsLetOnlyTheirInstrumentsRowsThroughUntilClosed) {
  Start();
  LogIn();
  // The quotes condition matches the code SBER in field 1, and the book condition matches the
  // instrument name; each table is then opened by "106".
  Write(kFS + "122" + kGS + "QUOTES_EQBR" + kUS + "0" + kUS + "1" + kUS + "OR" + kGS + "=" + kRS + "1" + kUS + "SBER" + kFS +
        kFS + "106" + kGS + "QUOTES_EQBR" + kFS + kFS + "122" + kGS + "ORDERBOOK_EQBR" + kUS + "0" + kUS + "2" + kUS + "OR" +
        kGS + "=" + kRS + "1" + kUS + kSber + kFS + kFS + "106" + kGS + "ORDERBOOK_EQBR" + kFS);
  Fence("01:00:00");
  EXPECT_EQ(m_server->GetConditions().size(), 2u);
  // One tick changes many rows, but only rows matching an open condition reach the client.
  m_server->Tick();
  Fence("01:00:01");
  // Quotes store no rows on the client: their changes come as inserts.
  EXPECT_TRUE(MessagesOf("3", "QUOTES_EQBR").empty());
  const std::vector<std::string> quotes = MessagesOf("2", "QUOTES_EQBR");
  ASSERT_EQ(quotes.size(), 1u);
  // Exactly one quotes insert, the one for the instrument of the condition.
  EXPECT_EQ(Read(quotes[0]).fields.at(1), "SBER");
  EXPECT_FALSE(MessagesOf("3", "ORDERBOOK_EQBR").empty());
  for (const std::string& message : MessagesOf("3", "ORDERBOOK_EQBR")) EXPECT_EQ(Read(message).fields.at(1), kSber);
  // Tables never asked for get no rows.
  EXPECT_TRUE(MessagesOf("2", "ALLTRADES_EQBR").empty());
  EXPECT_TRUE(MessagesOf("2", "QUOTES_FUTS").empty());

  // "103" closes the open quotes table and "123" closes condition 1, leaving the book's condition
  // and open table.
  Write(kFS + "103" + kGS + "QUOTES_EQBR" + kFS + kFS + "123" + kGS + "QUOTES_EQBR" + kUS + "1" + kFS);
  Fence("01:00:02");
  EXPECT_EQ(m_server->GetConditions().size(), 1u);
  EXPECT_EQ(m_server->GetOpenTables(), std::set<std::string>{"ORDERBOOK_EQBR"});
  m_server->Tick();
  Fence("01:00:03");
  // The count stays at one: the second tick sends nothing for the closed quotes condition.
  EXPECT_EQ(MessagesOf("2", "QUOTES_EQBR").size(), 1u);
}

TEST_F(TradingSession, CurrentRowsAndSpecialMarketRequestsAreAnswered) {
  Start();
  LogIn();
  // "130" asks for the current quotes row of GAZP; the answer comes as an insert without any
  // subscription.
  Write(kFS + "130" + kGS + "QUOTES_EQBR" + kUS + "0" + kGS + kRS + "1" + kUS + "=GAZP" + kFS);
  // "124" for the special market FE, inside the envelope, is answered by "224" with its instrument
  // codes.
  Expect(Envelope(kFS + "124" + kGS + "FE" + kRS + "1" + kFS), kFS + "224" + kGS + "FE" + kUS + "SBER" + kUS + "LKOH" + kUS + "RIZ6" + kFS);
  const std::vector<std::string> rows = MessagesOf("2", "QUOTES_EQBR");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Read(rows[0]).fields.at(1), "GAZP");
}

TEST_F(TradingSession, TheConnectionDropsInTheMiddleOfASnapshotWhenToldSo) {
  KvTest::TradingServerOptions options;
  options.snapshotRowsPerChunk = 2;
  // With two rows per chunk, the drop after the first chunk leaves two of the four instruments
  // unsent.
  options.dropInSnapshotOf = "SECURITIES_EQBR";
  Start(options);
  LogIn();
  Write(kFS + "101" + kGS + "SECURITIES_EQBR" + kFS + kClosingPing);
  ASSERT_TRUE(m_client.WaitForDisconnections(1, kMustHappenMs));
  const std::vector<std::string> chunks = MessagesOf("201", "SECURITIES_EQBR");
  ASSERT_EQ(chunks.size(), 1u);
  // Three GS mean the table and two rows, the first chunk only. The ping written after the
  // subscription is never answered because the connection is gone.
  EXPECT_EQ(std::count(chunks[0].begin(), chunks[0].end(), '\x1D'), 3);
  EXPECT_FALSE(m_client.WaitForMessage(kPingAnswer, KvTest::kMustNotHappenMs));
}

TEST_F(TradingSession, ASessionCanBeToldToDropInASnapshotAndToHoldThePingAnswer) {
  Start();
  LogIn();
  // Held: the snapshot comes, the answer that ends the load waits for the release.
  m_server->HoldPingAnswers(true);
  Write(kFS + "101" + kGS + "SECURITIES_EQBR" + kFS + kClosingPing);
  ASSERT_TRUE(m_client.WaitForMessage(kFS + "201" + kGS + "SECURITIES_EQBR" + kFS, kMustHappenMs));
  EXPECT_FALSE(m_client.WaitForMessage(kPingAnswer, KvTest::kMustNotHappenMs));
  m_server->HoldPingAnswers(false);
  EXPECT_TRUE(m_client.WaitForMessage(kPingAnswer, kMustHappenMs));
  // Timeout 0 is enough: the answer has already arrived, so the count has been reached.
  EXPECT_TRUE(m_server->WaitForPingAnswers(1, 0));

  // Told in the middle of a session, the next snapshot of the table is cut.
  m_server->SetDropInSnapshotOf("SECURITIES_EQBR");
  Write(kFS + "101" + kGS + "SECURITIES_EQBR" + kFS);
  ASSERT_TRUE(m_client.WaitForDisconnections(1, kMustHappenMs));
  // The held load gave one chunk of four rows and the end; the cut snapshot adds a single chunk.
  EXPECT_EQ(MessagesOf("201", "SECURITIES_EQBR").size(), 3u);  // chunk and end, then one chunk

  // An answer held over a connection that went is not sent to the next one.
  m_server->SetDropInSnapshotOf("");
  m_server->HoldPingAnswers(true);
  m_client.Disconnect();
  LogIn();
  Write(kFS + "100" + kGS + "50" + kUS + "02:00:00" + kFS);
  m_client.Disconnect();
  LogIn();
  m_server->HoldPingAnswers(false);
  // The ping is held on the second connection, which closes before the release. After the third
  // login the held answer must not be sent.
  EXPECT_FALSE(m_client.WaitForMessage(kFS + "200" + kGS + "50" + kUS + "02:00:00" + kFS, KvTest::kMustNotHappenMs));
}

TEST_F(TradingSession, RowsPutByTheTestGoOutAsInsertsUpdatesAndDeletes) {
  Start();
  LogIn();
  Write(Envelope(kFS + "101" + kGS + "MARGIN" + kFS) + kClosingPing);
  ASSERT_TRUE(m_client.WaitForMessage(kPingAnswer, kMustHappenMs));
  // The first put inserts key 9 (type 2). The second merges field 4 in and sends type 3 with only
  // the key and that field. The delete then sends type 1.
  m_server->PutRow("MARGIN", {{0, "9"}, {1, "ACC9"}, {3, "10.5"}});
  m_server->PutRow("MARGIN", {{0, "9"}, {4, "2"}});
  m_server->DeleteRow("MARGIN", 9);
  m_server->PutRow("QUOTES_EQBR", {{0, "1"}, {4, "1.5"}});  // not subscribed: not sent
  Fence("01:00:00");
  const std::string margin = kGS + "MARGIN" + kUS + "9";
  // Timeout 0 is enough after the fence, since everything sent before it has arrived.
  EXPECT_TRUE(m_client.WaitForMessage(kFS + "2" + margin + kRS + "0" + kUS + "9" + kRS + "1" + kUS + "ACC9" + kRS + "3" + kUS + "10.5" + kFS, 0));
  EXPECT_TRUE(m_client.WaitForMessage(kFS + "3" + margin + kRS + "0" + kUS + "9" + kRS + "4" + kUS + "2" + kFS, 0));
  EXPECT_TRUE(m_client.WaitForMessage(kFS + "1" + margin + kFS, 0));
  EXPECT_TRUE(MessagesOf("2", "QUOTES_EQBR").empty());
  // One MARGIN row, the sample row, remains once key 9 is deleted.
  EXPECT_EQ(m_server->GetRows("MARGIN").size(), 1u);
}

TEST_F(TradingSession, ANewLoginStartsANewSession) {
  Start();
  LogIn();
  Write(kFS + "122" + kGS + "QUOTES_EQBR" + kUS + "0" + kUS + "1" + kUS + "OR" + kGS + "=" + kRS + "1" + kUS + "SBER" + kFS);
  Fence("01:00:00");
  ASSERT_EQ(m_server->GetConditions().size(), 1u);
  m_client.Disconnect();
  LogIn();
  // A new login after the disconnect finds the conditions cleared, so session state does not carry
  // over between connections.
  EXPECT_TRUE(m_server->GetConditions().empty());
}

TEST_F(TradingSession, QuotesMoveOnTheServersTimer) {
  KvTest::TradingServerOptions options;
  // Ticks run every 10 ms on the server's thread, so quotes arrive without Tick() being called.
  options.tickMs = 10;
  Start(options);
  LogIn();
  Write(kFS + "122" + kGS + "QUOTES_FUTS" + kUS + "0" + kUS + "1" + kUS + "OR" + kGS + "=" + kRS + "1" + kUS + "RIZ6" + kFS +
        kFS + "106" + kGS + "QUOTES_FUTS" + kFS);
  // Waits for three more messages of any kind; the fence and the count that follow require at
  // least three of them to be quote inserts.
  ASSERT_TRUE(m_client.WaitForMessageCount(m_client.Messages().size() + 3, kMustHappenMs));
  Fence("01:00:00");
  EXPECT_GE(MessagesOf("2", "QUOTES_FUTS").size(), 3u);
}

}  // namespace
