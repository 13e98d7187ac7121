#pragma once
// A scripted trading server over the loopback peer, shared by the tests of the
// controller and the application, the end-to-end tests and the demo program.
// It answers the login (or refuses it), serves its catalog as Base64 Pack parts
// in "220" replies to the catalog query, answers table subscriptions with
// snapshot chunks and the closing ping with status 50, then sends live row
// messages; it answers history and order-book queries, conditional
// subscriptions and current-rows requests (opening a table may first clear
// it on the client), and takes record requests in the
// "500" envelope: an order becomes a row of the market's orders table whose
// state changes later. Faults: refuse the login, drop the connection (also in
// the middle of a snapshot), send any frame.
//
// It checks what the client sends: a table or request it does not know, an
// addressed request outside the envelope, an envelope of another user and a
// malformed query are answered with the error statuses a server gives.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/peer/CatalogModel.h"
#include "tests/peer/CatalogPack.h"
#include "tests/peer/LoopbackPeer.h"
#include "tests/peer/SampleMarket.h"
#include "tests/peer/WireFields.h"

namespace KvTest {

// When an accepted order is executed.
enum class OrderFill {
  kOnTick,  // on a tick, once the market reaches its price
  kAtOnce,  // right after its row is inserted
  kNever,   // only by ExecuteOrder
};

struct TradingServerOptions {
  // Greeting, credentials, compression and proxy; the server answers the login
  // itself and takes the frame hook.
  PeerOptions peer;
  // The catalog served; empty: the sample catalog.
  std::string catalogXml;
  size_t catalogPartSize = 1024;  // Base64 characters per part
  size_t catalogPartsPerReply = 4;
  // When not empty, sent in this order instead of the catalog's own parts,
  // whatever version the client holds (parts out of order, repeated, broken).
  std::vector<CatalogPart> catalogParts;
  // Snapshot chunks: message type 201, 205 or 230, and rows per chunk.
  int snapshotType = 201;
  size_t snapshotRowsPerChunk = 50;
  // History replies: records per "220" reply; minute bars at most.
  size_t historyRecordsPerReply = 100;
  size_t historyMaxBars = 300;
  bool refuseLogin = false;
  bool answerPing = true;
  // The connection drops right after the first chunk of this table's snapshot.
  std::string dropInSnapshotOf;
  // Live updates every tickMs on the server's own thread; 0: only by Tick().
  int tickMs = 0;
  OrderFill orderFill = OrderFill::kOnTick;
  // Opening a table ("106") first clears the client's rows of it (type 4),
  // as a server does that starts the table's stream afresh.
  bool clearOnOpenTable = false;
  unsigned seed = 1;
};

// One whole-table subscription or instrument condition of the session.
struct ServerCondition {
  std::string requestId;
  std::string table;
  int field;
  std::string value;
};

class CTradingServer {
 public:
  explicit CTradingServer(TradingServerOptions options = {});
  CTradingServer(const CTradingServer&) = delete;
  CTradingServer& operator=(const CTradingServer&) = delete;
  ~CTradingServer();

  uint16_t GetPort() const { return m_peer->GetPort(); }
  // Frames received, waits, faults and raw sends (SendFrames sends any frame).
  CLoopbackPeer& Peer() { return *m_peer; }
  const CCatalogModel& GetCatalog() const { return m_catalog; }
  const std::string& GetCatalogXml() const { return m_catalogXml; }

  void SetRefuseLogin(bool refuse);
  // From the next subscription on, the connection drops right after the
  // first chunk of this table's snapshot (empty: never).
  void SetDropInSnapshotOf(const std::string& table);
  // While held, the answers to the closing pings wait, so the initial load
  // stays unfinished; releasing sends what waited to a session still alive.
  void HoldPingAnswers(bool hold);
  // One round of live updates: prices move, trades print, books change,
  // orders that the market reached are executed (OrderFill::kOnTick).
  void Tick();

  // The server's tables (field number -> value); rows by key.
  std::vector<WireRow> GetRows(const std::string& table) const;
  // Inserts or merges a row (field 0 is the key) and sends it as a row
  // message of type 2 or 3 to a client that subscribed it.
  void PutRow(const std::string& table, const WireRow& row);
  void DeleteRow(const std::string& table, uint32_t key);

  // Orders accepted from requests, by number, in the order they came.
  std::vector<uint32_t> GetAcceptedOrders() const;
  bool WaitForAcceptedOrders(size_t count, int ms);
  // An active order becomes executed at its price: its row changes and a
  // trade row follows. False when it is not active.
  bool ExecuteOrder(uint32_t number);

  // The session's state: tables subscribed whole (in order), conditions open,
  // tables opened by "106", closing pings answered.
  std::vector<std::string> GetSubscribedTables() const;
  std::vector<ServerCondition> GetConditions() const;
  std::set<std::string> GetOpenTables() const;
  bool WaitForPingAnswers(size_t count, int ms);

 private:
  struct Table {
    const CatalogTable* def = nullptr;
    std::map<uint32_t, WireRow> rows;
    uint32_t nextKey = 1;
  };
  struct Instrument {
    SampleInstrument sample;
    double last, open, max, min, bid, ask;
    uint32_t volume;
  };
  struct Query {
    std::string table;
    std::string id;
    std::vector<int> wanted;
    std::vector<std::pair<int, std::string>> conditions;  // field, operator and value
  };

  void OnFrame(const std::string& frame);
  void Dispatch(const std::vector<WireField>& fields, bool enveloped);
  void OnLogin(const std::vector<WireField>& fields);
  void OnSubscribe(const std::string& table, bool enveloped);
  void OnQuery(const std::vector<WireField>& fields);
  void OnCatalogQuery(const Query& query);
  void OnHistoryQuery(const Query& query);
  void OnCondition(const std::vector<WireField>& fields);
  void OnCloseCondition(const std::vector<WireField>& fields);
  void OnCurrentRows(const std::vector<WireField>& fields);
  void OnRecordRequest(const std::vector<WireField>& fields, bool enveloped);
  void OnNewOrder(const CatalogTable& def, const WireRow& request);
  void OnWithdrawOrder(const CatalogTable& def, const WireRow& request);
  void OnTableRequest(const std::string& op, const CatalogTable& def, uint32_t key, const WireRow& request);

  void LoadSampleMarket();
  void TickLocked();
  bool ExecuteOrderLocked(uint32_t number, double price);
  void MoveBook(Instrument& instrument, bool rebuild);
  std::vector<WireRow> HistoryBars(const Query& query, const CatalogTable& def) const;

  bool SessionAlive() const;
  bool Send(const std::string& frames);
  void SendError(const std::string& code, const std::vector<std::string>& texts);
  bool WantsRow(const std::string& table, const WireRow& row) const;
  void PutRowLocked(const std::string& table, const WireRow& row, bool send);
  void DeleteRowLocked(const std::string& table, uint32_t key);
  Table* FindTable(const std::string& name);
  const Table* FindTable(const std::string& name) const;
  Table* TableOfMarket(const std::string& market, int type);
  int Field(const Table& table, const char* acronym) const;
  void Set(WireRow& row, const Table& table, const char* acronym, const std::string& value) const;
  std::string Get(const WireRow& row, const Table& table, const char* acronym) const;
  Instrument* FindInstrument(const std::string& market, const std::string& codeOrName);
  const SampleAccount* FindAccount(const std::string& market, const std::string& account) const;
  uint32_t UserClient() const;
  std::string PriceText(double price, double step) const;
  void Stamp(WireRow& row, const Table& table) const;

  TradingServerOptions m_options;
  std::string m_catalogXml;
  CCatalogModel m_catalog;

  mutable std::mutex m_mutex;  // guards everything below; held while sending, so frames keep their order
  std::condition_variable m_changed;
  std::map<std::string, Table> m_tables;
  std::vector<Instrument> m_instruments;
  std::mt19937 m_random;
  uint64_t m_ticks = 0;
  uint32_t m_nextOrder = 2001;
  uint32_t m_nextTrade = 5001;
  std::vector<uint32_t> m_accepted;
  bool m_refuseLogin;
  // The session: the connection it lives on, and what it asked for.
  size_t m_sessionConnection = 0;
  bool m_loggedIn = false;
  std::string m_user;
  std::vector<std::string> m_subscribed;
  std::vector<ServerCondition> m_conditions;
  std::set<std::string> m_openTables;
  size_t m_pingAnswers = 0;
  bool m_holdPings = false;
  std::vector<std::string> m_heldPings;

  bool m_stopping = false;
  std::thread m_ticker;
  std::unique_ptr<CLoopbackPeer> m_peer;  // last: its thread calls in until it is gone
};

}  // namespace KvTest
