// The terminal's whole session without a screen, against the trading server:
// the real client thread and queue, the application controller on the test's
// thread draining as the main frame's timer does.

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "controller/Instrument.h"
#include "controller/OrderBookFeed.h"
#include "controller/SubscriptionRegistry.h"
#include "tests/controller/PointAtServer.h"
#include "tests/controller/AppControllerFixture.h"
#include "tests/peer/CatalogPack.h"
#include "tests/peer/SampleMarket.h"

namespace {

using KvTest::CTradingServer;
using KvTest::kMustHappenMs;
using KvTest::ReadFile;
using KvTest::SampleCatalogXml;
using KvTest::TradingServerOptions;
using KvTest::Wire;

// The server should see this frame once per completed log-in, and never after a refused one.
const std::string kSessionStart = Wire("|100^54|");
// This is the log-in frame exactly as sent. Its count is checked, and it is the last frame the
// server gets when the log-in is refused.
const std::string kLogin = Wire("|100^1`user`secret|");

// The tables subscribed whole at log-in: every one with a subscription code
// except quotes and all trades, which go per instrument.
const std::set<std::string> kWholeTables = {
    "CLIENTS",         "USERS",           "PORTFOLIO",      "MARGIN",        "SECURITIES_EQBR",
    "ORDERS_EQBR",     "TRADES_EQBR",     "STOPLOSS_EQBR",  "TAKEPROFIT_EQBR", "SECURITIES_FUTS",
    "ORDERS_FUTS",     "TRADES_FUTS",     "STOPLOSS_FUTS",  "TAKEPROFIT_FUTS",
};

// The fixture runs a real trading server. Its constructor writes any stored catalog, sets the view
// maker, calls Init, creates the window manager and finally points the controller at the server.
// Members are constructed in declaration order, so the directory, boxes and server exist before
// the controller and are destroyed after it.
class AppSession : public ::testing::Test {
 protected:
  explicit AppSession(TradingServerOptions options = {}, const std::string& storedCatalog = "")
      : m_server(std::move(options)) {
    // The file must exist before the controller starts: the catalog request then carries its
    // version (000001.00 in ShuffledParts) instead of 000000.00.
    if (!storedCatalog.empty()) KvTest::WriteFile(m_directory.File("zid_catalog.xml"), storedCatalog);
    m_controller.SetViewMaker(&m_maker);
    m_controller.Init();
    m_controller.CreateWindowManager(nullptr, RECT{});
    KvTest::PointAt(m_controller, m_server, false);
  }

  // Drains the controller's queue on the test's thread until done holds. Every wait in this file
  // is asserted through this result.
  bool Pump(const std::function<bool()>& done) { return KvTest::PumpUntil(m_controller, done); }
  // Connect only starts the session. Loading completes only after queued events have been drained
  // on this thread.
  bool ConnectAndLoad() { return m_controller.Connect() && Pump([&] { return m_controller.IsDataLoaded(); }); }
  // Counts exact matches among all frames the server's peer has received.
  size_t Count(const std::string& frame) { return m_server.Peer().CountFrames(frame); }
  size_t Boxes(const std::wstring& caption) const {
    return std::count_if(m_boxes.Shown().begin(), m_boxes.Shown().end(),
                         [&](const KvTest::ShownBox& box) { return box.caption == caption; });
  }
  std::set<std::string> Subscribed() {
    const std::vector<std::string> tables = m_server.GetSubscribedTables();
    return std::set<std::string>(tables.begin(), tables.end());
  }
  KvDb2::CTable& Table(const std::string& name) { return m_controller.GetDataSource()->FindTable(name); }
  // Builds the catalog request as it should appear on the wire, carrying the version the client
  // holds.
  std::string CatalogRequest(const std::string& version) {
    return Wire("|120^CATALOG`0~0~3~4^~1`=ZID~2`!" + version + "|");
  }

  KvTest::CTempModuleDirectory m_directory;
  KvTest::CScriptedMessageBoxes m_boxes;
  CTradingServer m_server;
  KvTest::CFakeViewMaker m_maker;
  CAppController m_controller;
};

// With no stored catalog, the request carries 000000.00. The server's reply is written to the file
// unchanged, and the controller reads version 261212.01 from it.
TEST_F(AppSession, LogsInStoresTheCatalogThenSubscribesAndLoadsTheTables) {
  ASSERT_TRUE(ConnectAndLoad());
  EXPECT_EQ(Count(kLogin), 1u);
  EXPECT_EQ(Count(kSessionStart), 1u);
  EXPECT_EQ(Count(CatalogRequest("000000.00")), 1u);
  EXPECT_EQ(ReadFile(m_directory.File("zid_catalog.xml")), m_server.GetCatalogXml());
  EXPECT_EQ(m_controller.GetCatalog().GetVersion(), "261212.01");

  // The whole-table batch is checked here: SECURITIES_EQBR is asked with code 101, CLIENTS goes in
  // the addressed 500 envelope, and the ping frame 50 closes the batch.
  EXPECT_EQ(Subscribed(), kWholeTables);
  EXPECT_EQ(Count(Wire("|101^SECURITIES_EQBR|")), 1u);
  EXPECT_EQ(Count(Wire("|500^kv`user.user.kv`1^1^101^CLIENTS|")), 1u);
  EXPECT_EQ(Count(Wire("|100^50`00:00:00|")), 1u);
  for (const char* table : {"CLIENTS", "USERS", "ORDERS_EQBR", "SECURITIES_FUTS"})
    EXPECT_EQ(Table(table).GetRowCount(), m_server.GetRows(table).size()) << table;

  // The user's own client and the special market's instruments.
  const KvTest::SampleMarket& market = KvTest::GetSampleMarket();
  // The controller's client id must be the number of the sample client marked as the user.
  for (const KvTest::SampleClient& client : market.clients) {
    if (client.isUser) {
      EXPECT_EQ(m_controller.GetClientId(), client.number);
    }
  }
  // The special instruments can come after the load is complete, so the test waits for them
  // separately. Each one is listed with its code as its name.
  ASSERT_TRUE(Pump([&] { return !m_controller.GetSpecialInstruments().empty(); }));
  CInstrumentList special;
  EXPECT_TRUE(m_controller.FillInstrumentList(L"FEV", special));
  std::set<std::wstring> codes;
  for (const std::string& code : market.specialCodes) codes.insert(Platform::Cp1251ToWide(code));
  EXPECT_EQ(special.size(), codes.size());
  for (const auto& [name, code] : special) {
    EXPECT_EQ(name, code);
    EXPECT_EQ(codes.count(code), 1u);
  }
  // A complete session shows no message boxes.
  EXPECT_TRUE(m_boxes.Shown().empty());
}

// Each form text is written into the NEW_ORDER_EQBR row through WndTextToField. The frame carries
// the fields numbered 1 to 7 in the form's order, inside the addressed envelope with opcode 2.
TEST_F(AppSession, AnOrderFromWindowTextsGoesOutInItsEnvelopeAndComesBackAsARow) {
  ASSERT_TRUE(ConnectAndLoad());
  const size_t orders = Table("ORDERS_EQBR").GetRowCount();
  KvDb2::CRow row(Table("NEW_ORDER_EQBR"));
  const struct {
    const wchar_t* text;
    const char* acronym;
  } form[] = {{L"L01-00000F00", "I_ACCOUNT"}, {L"B", "I_BUYSELL"},  {L"EQBR", "I_SECBOARD"}, {L"note", "I_BROKERREF"},
              {L"250.5", "I_PRICE"},         {L"7", "I_QUANTITY"},  {L"SBER", "I_SECCODE"}};
  for (const auto& field : form) {
    KvTest::CFakeWindowText text(field.text);
    m_controller.WndTextToField(text, row, "NEW_ORDER_EQBR", field.acronym, "");
  }
  ASSERT_TRUE(Table("NEW_ORDER_EQBR").RequestInsertRow(row));
  EXPECT_TRUE(m_server.Peer().WaitForFrame(
      Wire("|500^kv`user.user.kv`1^1^2^NEW_ORDER_EQBR`~1`L01-00000F00~2`B~3`EQBR~4`note~5`250.5~6`7~7`SBER|"),
      kMustHappenMs));
  ASSERT_TRUE(m_server.WaitForAcceptedOrders(1, kMustHappenMs));
  // The accepted order comes back as one new ORDERS_EQBR row, and its field 5 holds the instrument
  // code.
  ASSERT_TRUE(Pump([&] { return Table("ORDERS_EQBR").GetRowCount() == orders + 1; }));
  EXPECT_EQ(KvTest::FieldText(Table("ORDERS_EQBR"), m_server.GetAcceptedOrders()[0], 5), "SBER");
}

TEST_F(AppSession, TheQuotesViewSubscribesTheConfiguredInstrumentsAndReleasesThem) {
  (*m_controller.GetInstrumentsConfig())[L"EQBR"] = {{L"SBER", L"Сбербанк"}, {L"GAZP", L"Газпром"}};
  ASSERT_TRUE(ConnectAndLoad());
  // Opening the quotes view subscribes each configured EQBR instrument. That gives two conditions
  // at the server and a registry count of 1 for SBER.
  ASSERT_NE(m_controller.OpenTableView(CAppController::kQuotesCommand), nullptr);
  // Quotes are kept by instrument in the table's keyed copy.
  ASSERT_TRUE(Pump([&] { return Table("QUOTES_EQBR*").GetRowCount() == 2; }));
  EXPECT_EQ(m_server.GetConditions().size(), 2u);
  EXPECT_EQ(m_controller.GetSubscriptionRegistry()->GetCount(L"QUOTES_EQBR", 1, CValue("SBER")), 1);
  // Opening it again only brings it forward: nothing is asked twice.
  m_controller.OpenTableView(CAppController::kQuotesCommand);
  EXPECT_EQ(m_controller.GetSubscriptionRegistry()->GetCount(L"QUOTES_EQBR", 1, CValue("SBER")), 1);
  // Releasing the quotes sends 103 for the table, after which the server holds no conditions.
  m_controller.UnsubscribeQuotes(false);
  EXPECT_TRUE(m_server.Peer().WaitForFrame(Wire("|103^QUOTES_EQBR|"), kMustHappenMs));
  ASSERT_TRUE(Pump([&] { return m_server.GetConditions().empty(); }));
}

// Quote tables store no rows: the server's changes must reach the copy kept
// by instrument, and its records read by record id.
TEST_F(AppSession, LiveQuoteChangesReachTheKeyedCopyAndItsRecordsReadByKey) {
  (*m_controller.GetInstrumentsConfig())[L"EQBR"] = {{L"SBER", L"Сбербанк"}};
  ASSERT_TRUE(ConnectAndLoad());
  ASSERT_NE(m_controller.OpenTableView(CAppController::kQuotesCommand), nullptr);
  KvDb2::CTable& quotes = Table("QUOTES_EQBR*");
  ASSERT_TRUE(Pump([&] { return quotes.GetRowCount() == 1; }));
  // The plain quotes table stays empty, while the starred keyed copy holds the instrument's
  // record.
  EXPECT_EQ(Table("QUOTES_EQBR").GetRowCount(), 0u);
  // The first instrument is record 0.
  auto prices = [&] {
    return std::string(quotes.GetField(0, "I_BID").ToText()) + "/" + quotes.GetField(0, "I_BIDDEPTH").ToText() + "/" +
           quotes.GetField(0, "I_LAST").ToText();
  };
  const std::string first = prices();
  EXPECT_NE(std::string(quotes.GetField(0, "I_BID").ToText()), "");
  // The lookup's second argument is returned when the column is missing, so a negative result
  // means no I_BID column. Reading a field by its index and by its name must give the same object.
  const int32_t bid = quotes.GetColumnIndex("I_BID", -1);
  ASSERT_GE(bid, 0);
  EXPECT_EQ(&quotes.GetField(0, static_cast<size_t>(bid)), &quotes.GetField(0, "I_BID"));
  bool changed = false;
  // Up to 20 server ticks are made, each pumped for 200 ms, until bid, depth or last changes. The
  // record count staying at 1 shows that changes update the record instead of adding rows.
  for (int tick = 0; tick < 20 && !changed; ++tick) {
    m_server.Tick();
    changed = KvTest::PumpUntil(m_controller, [&] { return prices() != first; }, 200);
  }
  EXPECT_TRUE(changed) << first;
  EXPECT_EQ(quotes.GetRowCount(), 1u);
}

// Books of the feed, as an order-book view holds them.
class CBookWatcher : public IOrderBookSubscriber {
 public:
  // Each refresh copies the entry's rows into m_rows. The count it returns is what the test waits
  // on.
  void RefreshRows(const CSubscriptionEntry& entry) override { m_count = entry.CopyRows(m_rows); }
  std::vector<COrderBookEntry> m_rows;
  size_t m_count = 0;
};

// SBER is picked from the EQBR list, turned into a node as the order-book command does, and its
// shortname is subscribed on ORDERBOOK_EQBR. The connection is then dropped and a second session
// is started.
TEST_F(AppSession, ADroppedConnectionIsShownOnceAndTheNextSessionRenewsTheBooks) {
  ASSERT_TRUE(ConnectAndLoad());
  // The picker's pair, as the order-book command turns it into a node.
  CInstrumentList instruments;
  ASSERT_TRUE(m_controller.FillInstrumentList(L"EQBR", instruments));
  const auto sber = std::find_if(instruments.begin(), instruments.end(),
                                 [](const auto& pair) { return pair.second == L"SBER"; });
  ASSERT_NE(sber, instruments.end());
  const CInstrument picked(sber->first, sber->second);
  std::unique_ptr<CConfigNode> node =
      CAppController::MakeInstrumentNode(CAppController::kOrderBookCommand, L"EQBR", picked);
  CBookWatcher watcher;
  // The book is keyed by the node's shortname alone, so the code is left empty.
  const CInstrument bookInstrument(Platform::Cp1251ToWide(node->GetAttribute("shortname")), L"");
  const CSubscriptionEntry* book =
      m_controller.GetOrderBookFeed()->Subscribe("ORDERBOOK_EQBR", bookInstrument, &watcher);
  ASSERT_NE(book, nullptr);
  ASSERT_TRUE(Pump([&] { return watcher.m_count > 0; }));
  // The condition travels after the entries' query: wait for the server to have it.
  const size_t conditions = 1;
  ASSERT_TRUE(Pump([&] { return m_server.GetConditions().size() == conditions; }));

  m_server.Peer().CloseConnection();
  // A lost connection shows exactly one "Внимание!" box and clears the loaded flag.
  ASSERT_TRUE(Pump([&] { return Boxes(L"Внимание!") == 1; }));
  EXPECT_EQ(m_boxes.Shown().back().text, L"Связь потеряна.");
  EXPECT_FALSE(m_controller.IsDataLoaded());

  ASSERT_TRUE(ConnectAndLoad());
  // The catalog is current: only the closing reply came, the file stayed.
  EXPECT_EQ(Count(CatalogRequest("261212.01")), 1u);
  EXPECT_EQ(ReadFile(m_directory.File("zid_catalog.xml")), m_server.GetCatalogXml());
  EXPECT_EQ(Count(kSessionStart), 2u);
  // The book's condition reaches the server again without a new Subscribe call, and no further box
  // appears.
  ASSERT_TRUE(Pump([&] { return m_server.GetConditions().size() == conditions; }));
  EXPECT_EQ(m_boxes.Shown().size(), 1u);
  static_cast<CKeyedSubscriptions*>(m_controller.GetOrderBookFeed())->Unsubscribe(book, &watcher);
}

// A refused log-in shows one "Ошибка!" box and closes the connection. The login is the last frame
// the server gets, and no session start is sent.
TEST_F(AppSession, ARefusedLoginShowsOneBoxAndSendsNothing) {
  m_server.SetRefuseLogin(true);
  ASSERT_TRUE(m_controller.Connect());
  ASSERT_TRUE(Pump([&] { return !m_boxes.Shown().empty() && !m_controller.IsConnected(); }));
  ASSERT_TRUE(m_server.Peer().WaitForDisconnections(1, kMustHappenMs));
  // Whatever the queue still held has been processed.
  m_controller.ProcessEvents(50);
  ASSERT_EQ(m_boxes.Shown().size(), 1u);
  EXPECT_EQ(m_boxes.Shown()[0].caption, L"Ошибка!");
  const std::vector<std::string> frames = m_server.Peer().GetFrames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back(), kLogin);
  EXPECT_EQ(Count(kSessionStart), 0u);
}

// The stored catalog is the sample; the server sends parts of its own choice.
class AppSessionParts : public AppSession {
 protected:
  // With three parts per reply, several catalog parts arrive together in one reply.
  static TradingServerOptions WithParts(std::vector<KvTest::CatalogPart> parts) {
    TradingServerOptions options;
    options.catalogParts = std::move(parts);
    options.catalogPartsPerReply = 3;
    return options;
  }
  AppSessionParts(std::vector<KvTest::CatalogPart> parts, const std::string& stored)
      : AppSession(WithParts(std::move(parts)), stored) {}
};

// The packed catalog is split with a size of 1000 and the parts are reversed. A part with the
// number of the first part sent but different text is inserted at index 2. For parts 1–4 that
// sends 4, 3, 4 ("repeated"), 2, 1.
std::vector<KvTest::CatalogPart> Shuffled() {
  std::vector<KvTest::CatalogPart> parts =
      KvTest::SplitCatalogParts(KvTest::PackBase64(SampleCatalogXml()), 1000);
  std::vector<KvTest::CatalogPart> sent(parts.rbegin(), parts.rend());
  sent.insert(sent.begin() + 2, KvTest::CatalogPart{parts.back().number, "repeated"});
  return sent;
}

class ShuffledParts : public AppSessionParts {
 protected:
  ShuffledParts() : AppSessionParts(Shuffled(), KvTest::kCatalog) {}
};

// The stored kCatalog makes the request carry 000001.00. The rebuilt catalog must equal the sample
// with no box shown.
TEST_F(ShuffledParts, PartsOutOfOrderAndRepeatedStillMakeTheCatalog) {
  ASSERT_TRUE(ConnectAndLoad());
  EXPECT_EQ(Count(CatalogRequest("000001.00")), 1u);
  EXPECT_TRUE(m_boxes.Shown().empty());
  EXPECT_EQ(ReadFile(m_directory.File("zid_catalog.xml")), SampleCatalogXml());
  EXPECT_EQ(Subscribed(), kWholeTables);
}

class SpoiledParts : public AppSessionParts {
 protected:
  // Neither part unpacks, while the stored catalog is the full sample.
  SpoiledParts() : AppSessionParts({{1, "AAAA"}, {2, "!!!!"}}, SampleCatalogXml()) {}
};

// One box captioned "Win32::Unpack" is shown. The stored file is untouched, and the session still
// subscribes and loads the tables.
TEST_F(SpoiledParts, PartsThatDoNotUnpackAreShownAndTheSessionGoesOnWithTheStoredCatalog) {
  ASSERT_TRUE(ConnectAndLoad());
  ASSERT_EQ(m_boxes.Shown().size(), 1u);
  EXPECT_EQ(m_boxes.Shown()[0].caption, L"Win32::Unpack");
  EXPECT_EQ(ReadFile(m_directory.File("zid_catalog.xml")), SampleCatalogXml());
  EXPECT_EQ(Subscribed(), kWholeTables);
  EXPECT_EQ(Table("CLIENTS").GetRowCount(), m_server.GetRows("CLIENTS").size());
}

}  // namespace
