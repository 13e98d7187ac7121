/*
 * Simulates the trading server on top of a CLoopbackPeer. The peer's thread hands each received
 * frame to OnFrame, which checks logins, answers pings, unwraps the user's envelope and dispatches
 * subscriptions, queries, conditions and record requests. Tables come from the catalog, are filled
 * from the sample market and hold rows that map field numbers to text. PutRowLocked and
 * DeleteRowLocked change those rows and forward a change when the live session wants that row. An
 * optional ticker thread moves prices, quotes, trades and books and may fill resting orders, while
 * test-thread methods read state, inject rows or faults and wait on m_changed; m_mutex guards the
 * tables, the session and the counters.
 */
#include "tests/peer/TradingServer.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "tests/peer/SampleCatalog.h"

namespace KvTest {
namespace {

// Order states of the sample catalog's "ORDER_CONDITION" dictionary.
constexpr uint32_t kActive = 13;
constexpr uint32_t kExecuted = 14;
constexpr uint32_t kWithdrawn = 16;
constexpr uint32_t kWaitingCondition = 20;
// "I_DIRECTION" of a buy and of a sell.
constexpr int kBuy = 3;
constexpr int kSell = 4;
// Rows a market's trade table keeps; TickLocked trims the rest after adding each new trade.
constexpr size_t kMarketTradesKept = 200;
// Price levels per side of a rebuilt book, so each instrument's book holds ten rows after a
// rebuild.
constexpr int kBookLevels = 5;

// Error details the server sends, code page 1251.
const std::string kUnknownInstrument = "\xCD\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xFB\xE9 \xE8\xED\xF1\xF2\xF0\xF3\xEC\xE5\xED\xF2";
// Details that follow status 509 when OnNewOrder or OnWithdrawOrder refuses a request; each is
// picked by its name for its own case.
const std::string kBadQuantityOrPrice =
    "\xCD\xE5\xE2\xE5\xF0\xED\xEE\xE5 \xEA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xEE \xE8\xEB\xE8 \xF6\xE5\xED\xE0";
const std::string kUnknownAccount = "\xCD\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xFB\xE9 \xF1\xF7\xE5\xF2";
const std::string kOrderNotActive = "\xC7\xE0\xFF\xE2\xEA\xE0 \xED\xE5 \xE0\xEA\xF2\xE8\xE2\xED\xE0";
const std::string kOrderNotFound = "\xC7\xE0\xFF\xE2\xEA\xE0 \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED\xE0";

// Writes exactly `decimals` fractional digits with no exponent; for example, Number(750000.0, 2)
// gives "750000.00".
std::string Number(double value, int decimals) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, result.ptr);
}

// from_chars parses a leading number and ignores trailing text, so "12abc" gives 12; empty text, a
// leading space or a '+' leaves the value at 0.
double ToDouble(const std::string& text) {
  double value = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The integer twin follows the same rule: unparsable text or a value out of range for long leaves
// 0.
long ToLong(const std::string& text) {
  long value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// localtime_r fills a tm owned by the caller instead of a shared static one.
std::tm LocalTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

// struct tm counts months from 0 and years from 1900, hence the +1 and +1900.
std::string DateText(const std::tm& t) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
  return text;
}

std::string TimeText(const std::tm& t) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

// The local time of "DD.MM.YYYY" and "HH:MM:SS"; -1 when the texts are not such.
std::time_t ParseLocal(const std::string& date, const std::string& time) {
  // A date whose length is not 10 or a non-empty time whose length is not 8 is refused before
  // sscanf runs. An empty time leaves hour, minute and second at zero, which gives the start of
  // that day.
  std::tm t{};
  if (date.size() != 10 || std::sscanf(date.c_str(), "%2d.%2d.%4d", &t.tm_mday, &t.tm_mon, &t.tm_year) != 3) return -1;
  if (!time.empty() && (time.size() != 8 || std::sscanf(time.c_str(), "%2d:%2d:%2d", &t.tm_hour, &t.tm_min, &t.tm_sec) != 3))
    return -1;
  // These lines undo the calendar offsets of struct tm, and tm_isdst of -1 lets mktime work out
  // daylight saving itself.
  t.tm_mon -= 1;
  t.tm_year -= 1900;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

}  // namespace

// m_catalog is parsed from m_catalogXml, so the XML has to be in place first; an empty catalogXml
// option selects the built-in sample catalog.
CTradingServer::CTradingServer(TradingServerOptions options)
    : m_options(std::move(options)),
      m_catalogXml(m_options.catalogXml.empty() ? SampleCatalogXml() : m_options.catalogXml),
      m_catalog(CCatalogModel::Parse(m_catalogXml)),
      m_random(m_options.seed),
      m_refuseLogin(m_options.refuseLogin) {
  // The tables and rows exist before the peer can accept anyone; nothing is sent here because no
  // session exists yet.
  LoadSampleMarket();
  PeerOptions peer = m_options.peer;
  // OnLogin answers logins itself, with its own credential check and the refuse switch, so the
  // peer must not answer them as well.
  peer.answerLogin = false;
  // Every received frame reaches OnFrame, which takes m_mutex on its own.
  peer.onFrame = [this](CLoopbackPeer&, const std::string& frame) { OnFrame(frame); };
  {
    // The peer's thread may take a client at once; its hook reads m_peer under the lock.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_peer = std::make_unique<CLoopbackPeer>(peer);
  }
  // A tickMs of 0 or less starts no ticker, and tests then drive prices through Tick.
  if (m_options.tickMs > 0) {
    m_ticker = std::thread([this] {
      std::unique_lock<std::mutex> lock(m_mutex);
      // wait_for returns false on each time-out, which runs one tick with the lock held. It
      // returns true once m_stopping is set, which ends the thread; the lock is free only while
      // the thread waits.
      while (!m_changed.wait_for(lock, std::chrono::milliseconds(m_options.tickMs), [this] { return m_stopping; }))
        TickLocked();
    });
  }
}

CTradingServer::~CTradingServer() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // m_stopping is set under the lock so the ticker's predicate cannot miss it between its check
    // and its wait.
    m_stopping = true;
  }
  m_changed.notify_all();
  if (m_ticker.joinable()) m_ticker.join();
  // m_peer is moved out under the lock, so a concurrent OnFrame sees null and returns. It is
  // destroyed outside the lock so that a frame hook blocked on m_mutex can still finish.
  std::unique_ptr<CLoopbackPeer> peer;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    peer = std::move(m_peer);
  }
  // Its thread ends here; a frame it still hands over finds no peer and is dropped.
  peer.reset();
}

// ---- tables and the sample market ----

CTradingServer::Table* CTradingServer::FindTable(const std::string& name) {
  // Only names registered in m_tables are found; any other name gives null, which callers answer
  // with error 9 or silently skip.
  const auto found = m_tables.find(name);
  return found == m_tables.end() ? nullptr : &found->second;
}

const CTradingServer::Table* CTradingServer::FindTable(const std::string& name) const {
  const auto found = m_tables.find(name);
  return found == m_tables.end() ? nullptr : &found->second;
}

// Finds the market's kind-4 catalog table of the given type and returns its registered table, or
// null when either is missing.
CTradingServer::Table* CTradingServer::TableOfMarket(const std::string& market, int type) {
  const CatalogTable* def = m_catalog.FindOfMarket(market, 4, type);
  return def == nullptr ? nullptr : FindTable(def->name);
}

// Field numbers come from the table's catalog definition; a negative number marks an acronym the
// table lacks.
int CTradingServer::Field(const Table& table, const char* acronym) const { return table.def->FieldNumber(acronym); }

// Setting an acronym the table lacks does nothing, so the same row-building code serves tables
// whose catalogs leave out some fields.
void CTradingServer::Set(WireRow& row, const Table& table, const char* acronym, const std::string& value) const {
  const int number = Field(table, acronym);
  if (number >= 0) row[number] = value;
}

std::string CTradingServer::Get(const WireRow& row, const Table& table, const char* acronym) const {
  const auto found = row.find(Field(table, acronym));
  return found == row.end() ? std::string() : found->second;
}

// Uses the current local wall-clock time, so stamped rows differ from run to run.
void CTradingServer::Stamp(WireRow& row, const Table& table) const {
  const std::tm now = LocalTime(std::time(nullptr));
  Set(row, table, "I_DATE", DateText(now));
  Set(row, table, "I_TIME", TimeText(now));
}

std::string CTradingServer::PriceText(double price, double step) const {
  const int decimals = step > 0.0 && step < 1.0 ? static_cast<int>(std::ceil(-std::log10(step) - 1e-9)) : 0;
  return Number(price, decimals);
}

// Returns the number of the first sample client flagged as the user, or 0 when no client is.
uint32_t CTradingServer::UserClient() const {
  for (const SampleClient& client : GetSampleMarket().clients)
    if (client.isUser) return client.number;
  return 0;
}

// An empty market matches any market, the instrument matches by its code or its display name, and
// the first match in sample order wins.
CTradingServer::Instrument* CTradingServer::FindInstrument(const std::string& market, const std::string& codeOrName) {
  for (Instrument& instrument : m_instruments)
    if ((market.empty() || instrument.sample.market == market) &&
        (instrument.sample.code == codeOrName || instrument.sample.name == codeOrName))
      return &instrument;
  return nullptr;
}

// Accounts are checked against the sample data, not the USERS table, so USERS rows a test adds do
// not make an account usable for orders.
const SampleAccount* CTradingServer::FindAccount(const std::string& market, const std::string& account) const {
  for (const SampleAccount& entry : GetSampleMarket().accounts)
    if (entry.market == market && entry.account == account) return &entry;
  return nullptr;
}

void CTradingServer::LoadSampleMarket() {
  // Registers each kind-4 catalog table with its definition. Later lookups go through m_tables, so
  // these are the tables that hold rows.
  for (const CatalogTable& def : m_catalog.GetTables())
    if (def.kind == 4) m_tables[def.name].def = &def;
  const SampleMarket& sample = GetSampleMarket();
  for (const SampleInstrument& entry : sample.instruments) {
    // Each instrument's running prices start at the sample price, the two after them sit one step
    // below and above, and its volume starts at 0.
    const double spread = entry.step;
    m_instruments.push_back({entry, entry.price, entry.price, entry.price, entry.price, entry.price - spread,
                             entry.price + spread, 0});
    Instrument& instrument = m_instruments.back();
    if (Table* securities = TableOfMarket(entry.market, 4)) {
      // Keys come from nextKey++, and PutRowLocked also raises nextKey past any key it stores, so
      // both ways of choosing a key keep keys unique.
      WireRow row{{0, std::to_string(securities->nextKey++)}};
      Set(row, *securities, "I_NAME", entry.name);
      Set(row, *securities, "I_SHORTNAME", entry.code);
      Set(row, *securities, "TRADEBOARD", entry.market);
      Set(row, *securities, "I_MINSTEP", Number(entry.step, 3));
      Set(row, *securities, "I_LOTSIZE", std::to_string(entry.lot));
      Set(row, *securities, "I_CLOSE", PriceText(entry.price, entry.step));
      PutRowLocked(securities->def->name, row, false);
    }
    if (Table* quotes = TableOfMarket(entry.market, 1)) {
      WireRow row{{0, std::to_string(quotes->nextKey++)}};
      Set(row, *quotes, "I_SHORTNAME", entry.code);
      Set(row, *quotes, "I_NAME", entry.name);
      Set(row, *quotes, "TRADEBOARD", entry.market);
      PutRowLocked(quotes->def->name, row, false);
    }
    // Builds the instrument's full book from its starting bid and ask.
    MoveBook(instrument, true);
  }
  // The quote rows take their prices from one tick without sending.
  TickLocked();
  // CLIENTS rows use the client number itself as the key. The user's row carries the peer's login
  // name and every other client gets "other".
  if (Table* clients = FindTable("CLIENTS")) {
    for (const SampleClient& client : sample.clients) {
      WireRow row{{0, std::to_string(client.number)}};
      Set(row, *clients, "I_CLIENT_FULLNAME", client.fullName);
      Set(row, *clients, "I_CLIENT_LOGIN", client.isUser ? m_options.peer.user : std::string("other"));
      PutRowLocked("CLIENTS", row, false);
    }
  }
  if (Table* users = FindTable("USERS")) {
    for (const SampleAccount& account : sample.accounts) {
      WireRow row{{0, std::to_string(users->nextKey++)}};
      Set(row, *users, "I_CLIENT_NAME", std::to_string(account.client));
      Set(row, *users, "TRADEBOARD", account.market);
      Set(row, *users, "I_ACCOUNT", account.account);
      Set(row, *users, "I_BROKERREF", account.brokerRef);
      Set(row, *users, "I_ACCOUNT_NAME", account.name);
      PutRowLocked("USERS", row, false);
    }
  }
  if (Table* portfolio = FindTable("PORTFOLIO")) {
    for (const SamplePosition& position : sample.positions) {
      // A position whose code names no sample instrument is skipped, and every stored position is
      // attributed to the user's client.
      const Instrument* instrument = FindInstrument("", position.code);
      if (instrument == nullptr) continue;
      WireRow row{{0, std::to_string(portfolio->nextKey++)}};
      Set(row, *portfolio, "I_ACCOUNT", position.account);
      Set(row, *portfolio, "I_CLIENT_NAME", std::to_string(UserClient()));
      Set(row, *portfolio, "TRADEBOARD", instrument->sample.market);
      Set(row, *portfolio, "I_NAME", instrument->sample.name);
      Set(row, *portfolio, "I_SHORTNAME", instrument->sample.code);
      Set(row, *portfolio, "I_OPEN_BALANCE", std::to_string(position.openBalance));
      Set(row, *portfolio, "I_CURRENT_BALANCE", std::to_string(position.currentBalance));
      Set(row, *portfolio, "I_PRICE", PriceText(position.price, instrument->sample.step));
      Set(row, *portfolio, "I_VARMARGIN", Number(position.varMargin, 2));
      Set(row, *portfolio, "I_CREATE_OR_OPEN", position.closed ? "1" : "0");
      PutRowLocked("PORTFOLIO", row, false);
    }
  }
  if (Table* margin = FindTable("MARGIN")) {
    for (const SampleLimit& limit : sample.limits) {
      WireRow row{{0, std::to_string(margin->nextKey++)}};
      Set(row, *margin, "I_ACCOUNT", limit.account);
      Set(row, *margin, "I_CLIENT_NAME", std::to_string(UserClient()));
      Set(row, *margin, "I_LIMIT", Number(limit.limit, 2));
      Set(row, *margin, "I_USED", Number(limit.used, 2));
      // Free margin is derived: with the sample's limit of 1000000 and 250000 used, this field
      // holds "750000.00".
      Set(row, *margin, "I_FREE", Number(limit.limit - limit.used, 2));
      Set(row, *margin, "I_VARMARGIN", Number(limit.varMargin, 2));
      PutRowLocked("MARGIN", row, false);
    }
  }
  // Orders keep their sample numbers as keys, so the orders table's nextKey ends above the highest
  // of them (103 with the sample's 101 and 102).
  for (const SampleOrder& order : sample.orders) {
    const Instrument* instrument = FindInstrument("", order.code);
    Table* orders = instrument == nullptr ? nullptr : TableOfMarket(instrument->sample.market, 11);
    if (orders == nullptr) continue;
    WireRow row{{0, std::to_string(order.number)}};
    Stamp(row, *orders);
    Set(row, *orders, "TRADEBOARD", instrument->sample.market);
    Set(row, *orders, "I_NAME", instrument->sample.name);
    Set(row, *orders, "I_SHORTNAME", instrument->sample.code);
    Set(row, *orders, "I_DIRECTION", std::to_string(order.buy ? kBuy : kSell));
    Set(row, *orders, "I_PRICE", PriceText(order.price, instrument->sample.step));
    Set(row, *orders, "I_PRICESIZE", std::to_string(order.quantity));
    Set(row, *orders, "I_REMAINDER_SIZE", std::to_string(order.remainder));
    Set(row, *orders, "I_ORDER_CONDITION", std::to_string(order.state));
    Set(row, *orders, "I_ACCOUNT", order.account);
    Set(row, *orders, "I_CLIENT_NAME", std::to_string(UserClient()));
    Set(row, *orders, "I_SYSTEM", "1");
    Set(row, *orders, "I_ORDER_TYPE", "1");
    PutRowLocked(orders->def->name, row, false);
  }
}

// ---- sending ----

bool CTradingServer::SessionAlive() const {
  // The session is the connection on which the accepted login arrived. It stays alive while no
  // later connection has been counted and fewer connections than that have ended. With a login on
  // the 2nd connection, it holds while there are 2 connections and at most 1 has ended, so a
  // reconnect needs a fresh login.
  return m_loggedIn && m_peer && m_peer->GetConnectionCount() == m_sessionConnection &&
         m_peer->GetDisconnectionCount() < m_sessionConnection;
}

// Returns false when the peer is gone or its send fails; the ping counters rely on this.
bool CTradingServer::Send(const std::string& frames) { return m_peer && m_peer->SendFrames(frames); }

void CTradingServer::SendError(const std::string& code, const std::vector<std::string>& texts) {
  Send(StatusTextFrame(code, texts));
}

// A subscribed table wants every row. An opened table wants only rows whose field equals some
// condition's value exactly, compared as raw text, so an opened table without conditions wants
// none.
bool CTradingServer::WantsRow(const std::string& table, const WireRow& row) const {
  if (std::find(m_subscribed.begin(), m_subscribed.end(), table) != m_subscribed.end()) return true;
  if (m_openTables.count(table) == 0) return false;
  for (const ServerCondition& condition : m_conditions) {
    if (condition.table != table) continue;
    const auto value = row.find(condition.field);
    if (value != row.end() && value->second == condition.value) return true;
  }
  return false;
}

void CTradingServer::PutRowLocked(const std::string& name, const WireRow& row, bool send) {
  Table* table = FindTable(name);
  const auto keyField = row.find(0);
  // A row needs field 0 as its key and a registered table, or nothing is stored or sent.
  if (table == nullptr || keyField == row.end()) return;
  const uint32_t key = static_cast<uint32_t>(ToLong(keyField->second));
  // Keeps nextKey above every stored key, so rows a test puts under its own keys never collide
  // with generated ones.
  table->nextKey = std::max(table->nextKey, key + 1);
  auto stored = table->rows.find(key);
  const bool inserted = stored == table->rows.end();
  if (inserted) {
    stored = table->rows.emplace(key, row).first;
  } else {
    // An existing row is merged field by field, and fields absent from `row` keep their stored
    // values.
    for (const auto& [number, value] : row) stored->second[number] = value;
  }
  // The stored table changes even when nobody is listening. Only the send depends on the live
  // session and on WantsRow, which judges the merged row rather than the change.
  if (!send || !SessionAlive() || !WantsRow(name, stored->second)) return;
  // An update carries the changed fields with the key and the fields that
  // name the row, which a table keyed by instrument needs to find it.
  WireRow message = row;
  for (const char* acronym : {"I_NAME", "I_SHORTNAME", "TRADEBOARD"}) {
    const int number = Field(*table, acronym);
    if (number >= 0 && stored->second.count(number) != 0) message[number] = stored->second[number];
  }
  // Instrument tables (quotes, trades) store no rows on the client: an
  // update-first row would stop at the table and never reach its copy keyed
  // by instrument, so their changes go out as insert-first rows, which the
  // copy merges into the instrument's record.
  const bool keyedOnClient = table->def->type == 1 || table->def->type == 2;
  // Inserts and any quote or trade change go out as type 2 and other updates as type 3; a tick's
  // change to an existing quote row is therefore still a 2.
  Send(RowFrame(inserted || keyedOnClient ? 2 : 3, name, message));
}

void CTradingServer::DeleteRowLocked(const std::string& name, uint32_t key) {
  Table* table = FindTable(name);
  if (table == nullptr) return;
  const auto stored = table->rows.find(key);
  if (stored == table->rows.end()) return;
  // Whether to send is decided before erasing, because WantsRow needs the row's values to test its
  // conditions.
  const bool send = SessionAlive() && WantsRow(name, stored->second);
  table->rows.erase(stored);
  if (send) Send(DeleteRowFrame(name, key));
}

// ---- the client's frames ----

void CTradingServer::OnFrame(const std::string& frame) {
  const std::vector<WireField> fields = SplitFrame(frame);
  // Frames with fewer than two fields are dropped before the lock is taken.
  if (fields.size() < 2) return;
  // The lock covers everything below, so frames, ticks and test calls never interleave their table
  // changes.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_peer) return;
  // The login is checked before SessionAlive, because a new connection has no session until this
  // very frame is accepted.
  if (fields[0].text == "100" && fields[1].text == "1" && fields.size() == 4 && fields[2].separator == kUS) {
    OnLogin(fields);
    return;
  }
  // Any other frame from a connection without a live session is dropped unanswered.
  if (!SessionAlive()) return;
  if (fields[0].text == "100" && fields[1].text == "50") {
    // The closing ping of the subscriptions: its answer ends the initial data.
    if (!m_options.answerPing) return;
    // The answer is the request with its first field changed from 100 to 200, so the time it
    // carries comes back unchanged.
    std::vector<WireField> answer = fields;
    answer[0].text = "200";
    if (m_holdPings) {
      m_heldPings.push_back(JoinFields(answer));
      return;
    }
    // m_pingAnswers counts only answers actually sent; WaitForPingAnswers waits on this count.
    if (Send(JoinFields(answer))) ++m_pingAnswers;
    m_changed.notify_all();
    return;
  }
  if (fields[0].text == "500") {
    // The envelope must name the user's address; for a login of "user" that is "user.user.kv". The
    // body starts at field 5 and is dispatched as if sent bare, but marked as enveloped.
    const std::string address = m_user + "." + m_user + ".kv";
    if (fields.size() < 6 || fields[1].text != "kv" || fields[2].separator != kUS || fields[3].text != "1" ||
        fields[4].separator != kGS || fields[5].separator != kGS) {
      // A malformed envelope header gets 303, and a wrong address gets 302 together with the
      // address that was received.
      SendError("303", {});
    } else if (fields[2].text != address) {
      SendError("302", {fields[2].text});
    } else if (fields[4].text == "3") {
      // Encrypted bodies need the crypto server, which this server has not.
      SendError("516", {});
    } else {
      Dispatch(std::vector<WireField>(fields.begin() + 5, fields.end()), true);
    }
    return;
  }
  Dispatch(fields, false);
}

void CTradingServer::OnLogin(const std::vector<WireField>& fields) {
  // A new login starts a new session: what the last one asked for is gone.
  m_subscribed.clear();
  m_conditions.clear();
  m_openTables.clear();
  m_heldPings.clear();
  m_loggedIn = false;
  const bool accepted = !m_refuseLogin && fields[2].text == m_options.peer.user && fields[3].text == m_options.peer.password;
  if (accepted) {
    m_loggedIn = true;
    m_user = fields[2].text;
    m_sessionConnection = m_peer->GetConnectionCount();
  }
  Send(::KvTest::StatusFrame(accepted ? "1" : "2"));
}

// Routes by the frame type in field 0, with field 1 naming the table for most types; unknown types
// get no answer.
void CTradingServer::Dispatch(const std::vector<WireField>& fields, bool enveloped) {
  const std::string& type = fields[0].text;
  const std::string table = fields.size() > 1 ? fields[1].text : std::string();
  if (type == "101" || type == "105") {
    OnSubscribe(table, enveloped);
  } else if (type == "120") {
    OnQuery(fields);
  } else if (type == "122") {
    OnCondition(fields);
  } else if (type == "123") {
    OnCloseCondition(fields);
  } else if (type == "106" || type == "103") {
    // Opening (106) and closing (103) only change which tables WantsRow considers. They send no
    // rows, only the optional clear frame on opening.
    if (FindTable(table) == nullptr) {
      SendError("9", {table});
    } else if (type == "106") {
      m_openTables.insert(table);
      if (m_options.clearOnOpenTable) Send(std::string{kFS} + "4" + kGS + table + kFS);
    } else {
      m_openTables.erase(table);
    }
  } else if (type == "130") {
    OnCurrentRows(fields);
  } else if (type == "124") {
    std::string frame = std::string{kFS} + "224" + kGS + table;
    // The special codes follow the table name, each after a US; with the sample data that is FS
    // 224 GS table US SBER US LKOH US RIZ6 FS.
    for (const std::string& code : GetSampleMarket().specialCodes) frame += kUS + code;
    Send(frame + kFS);
  } else if (type == "1" || type == "2" || type == "3") {
    OnRecordRequest(fields, enveloped);
  }
}

void CTradingServer::OnSubscribe(const std::string& name, bool enveloped) {
  const Table* table = FindTable(name);
  if (table == nullptr) {
    SendError("9", {name});
    return;
  }
  // A user's own table is asked for with the user's address.
  if (table->def->addressed && !enveloped) {
    SendError("303", {name});
    return;
  }
  // The snapshot's frame type comes from the options, and type 230 adds a GS "0" field to its
  // header.
  const int type = m_options.snapshotType;
  const std::string header = std::string{kFS} + std::to_string(type) + kGS + name + (type == 230 ? std::string{kGS} + "0" : "");
  // Rows go out perChunk to a frame, each as a GS followed by RS number US value for every field,
  // and a chunk size of 0 counts as 1. With 5 rows at 2 per chunk, the frames hold 2, 2 and 1
  // rows, then the bare header ends the snapshot.
  const size_t perChunk = std::max<size_t>(1, m_options.snapshotRowsPerChunk);
  size_t inChunk = 0;
  std::string chunk;
  for (const auto& [key, row] : table->rows) {
    if (inChunk == 0) chunk = header;
    chunk += kGS;
    for (const auto& [number, value] : row) chunk += kRS + std::to_string(number) + kUS + value;
    if (++inChunk == perChunk) {
      Send(chunk + kFS);
      inChunk = 0;
      // The drop fault closes the connection right after the first full chunk, so the client sees
      // a snapshot without its end marker. A table with fewer rows than a chunk is dropped after
      // its single partial chunk instead.
      if (name == m_options.dropInSnapshotOf) {
        m_peer->CloseConnection();
        return;
      }
    }
  }
  if (inChunk > 0) Send(chunk + kFS);
  if (name == m_options.dropInSnapshotOf) {
    m_peer->CloseConnection();
    return;
  }
  Send(header + kFS);
  // The table is recorded once, and only after its end marker went out, so a dropped snapshot
  // leaves it unsubscribed.
  if (std::find(m_subscribed.begin(), m_subscribed.end(), name) == m_subscribed.end()) m_subscribed.push_back(name);
}

void CTradingServer::OnQuery(const std::vector<WireField>& fields) {
  // FS "120" GS table US id {RS field} GS {RS field US operator-and-value} FS
  Query query;
  size_t i = 1;
  if (fields.size() < 4 || fields[1].separator != kGS || fields[2].separator != kUS) {
    SendError("12", {});
    return;
  }
  query.table = fields[1].text;
  query.id = fields[2].text;
  // RS fields right after the id list the wanted field numbers, and an optional GS then starts the
  // conditions.
  for (i = 3; i < fields.size() && fields[i].separator == kRS; ++i) query.wanted.push_back(static_cast<int>(ToLong(fields[i].text)));
  if (i < fields.size() && fields[i].separator == kGS) ++i;
  // Conditions come as pairs of RS field and US operator-and-value. An empty condition, a wrong
  // separator or one leftover field answers 12, which also means every stored condition has a
  // first character.
  for (; i + 1 < fields.size(); i += 2) {
    if (fields[i].separator != kRS || fields[i + 1].separator != kUS || fields[i + 1].text.empty()) {
      SendError("12", {});
      return;
    }
    query.conditions.emplace_back(static_cast<int>(ToLong(fields[i].text)), fields[i + 1].text);
  }
  if (i != fields.size()) {
    SendError("12", {});
    return;
  }
  // Only CATALOG is handled apart; every other table name is treated as a history query.
  if (query.table == "CATALOG") {
    OnCatalogQuery(query);
  } else {
    OnHistoryQuery(query);
  }
}

void CTradingServer::OnCatalogQuery(const Query& query) {
  std::string product;
  std::string version;
  bool hasVersion = false;
  // Field 1 must hold "=ZID" and field 2 a "!" condition carrying the client's catalog version;
  // any other conditions are ignored.
  for (const auto& [field, condition] : query.conditions) {
    if (field == 1 && condition[0] == '=') product = condition.substr(1);
    if (field == 2 && condition[0] == '!') {
      version = condition.substr(1);
      hasVersion = true;
    }
  }
  if (query.id != "0" || product != "ZID" || !hasVersion) {
    SendError("12", {});
    return;
  }
  // Parts set in the options are always sent. Otherwise the catalog goes out base64-packed and
  // split only when the client's version differs, and a client with the current version gets just
  // the closing frame.
  std::vector<CatalogPart> parts = m_options.catalogParts;
  if (parts.empty() && version != m_catalog.GetVersion())
    parts = SplitCatalogParts(PackBase64(m_catalogXml), m_options.catalogPartSize);
  Send(parts.empty() ? CatalogClosingFrame() : CatalogReplyFrames(parts, m_options.catalogPartsPerReply));
}

void CTradingServer::OnHistoryQuery(const Query& query) {
  const Table* table = FindTable(query.table);
  if (table == nullptr) {
    SendError("9", {query.table});
    return;
  }
  std::vector<WireRow> records;
  // Type 7 tables store no rows, so their records are minute bars generated for the query.
  if (table->def->type == 7) {
    records = HistoryBars(query, *table->def);
  } else {
    for (const auto& [key, row] : table->rows) {
      bool matches = true;
      for (const auto& [field, condition] : query.conditions) {
        const auto value = row.find(field);
        // Only '=' conditions filter stored rows; other operators are accepted but have no effect.
        if (condition[0] == '=' && (value == row.end() || value->second != condition.substr(1))) matches = false;
      }
      if (matches) records.push_back(row);
    }
  }
  const std::string header = std::string{kFS} + "220" + kGS + query.table + kUS + query.id;
  // Records go out perReply to a frame, where 0 counts as 1, each cut to the wanted fields or
  // complete when none were named. The bare header closes the reply: 5 records at 2 per reply make
  // 3 frames plus the header, and no records make only the header.
  const size_t perReply = std::max<size_t>(1, m_options.historyRecordsPerReply);
  std::string frames;
  for (size_t from = 0; from < records.size(); from += perReply) {
    frames += header;
    for (size_t r = from; r < records.size() && r < from + perReply; ++r) {
      frames += kGS;
      for (const auto& [number, value] : records[r]) {
        const bool wanted = query.wanted.empty() ||
                            std::find(query.wanted.begin(), query.wanted.end(), number) != query.wanted.end();
        if (wanted) frames += kRS + std::to_string(number) + kUS + value;
      }
    }
    frames += kFS;
  }
  Send(frames + header + kFS);
}

std::vector<WireRow> CTradingServer::HistoryBars(const Query& query, const CatalogTable& def) const {
  const int nameField = def.FieldNumber("I_NAME");
  const int dateField = def.FieldNumber("I_DATE");
  const int timeField = def.FieldNumber("I_TIME");
  std::string name;
  std::string date;
  std::string time;
  // The instrument comes from an '=' condition on I_NAME, the start day from '=' on I_DATE and the
  // start time from ']' on I_TIME.
  for (const auto& [field, condition] : query.conditions) {
    if (field == nameField && condition[0] == '=') name = condition.substr(1);
    if (field == dateField && condition[0] == '=') date = condition.substr(1);
    if (field == timeField && condition[0] == ']') time = condition.substr(1);
  }
  const Instrument* instrument = nullptr;
  for (const Instrument& entry : m_instruments)
    if ((entry.sample.name == name || entry.sample.code == name) && def.HasParent(entry.sample.market)) instrument = &entry;
  std::vector<WireRow> bars;
  if (instrument == nullptr) return bars;
  const std::time_t now = std::time(nullptr);
  std::time_t from = date.empty() ? -1 : ParseLocal(date, time);
  // A missing or unreadable date starts the bars at today's local midnight.
  if (from < 0) {
    std::tm midnight = LocalTime(now);
    midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
    midnight.tm_isdst = -1;
    from = std::mktime(&midnight);
  }
  // At most historyMaxBars bars end at the current minute. With a limit of 3 and now at second
  // 1000, from rises to 880 and rounds down to 840, giving minutes 840, 900 and 960. A start later
  // than now gives no bars.
  from = std::max<std::time_t>(from, now - static_cast<std::time_t>(m_options.historyMaxBars) * 60 + 60);
  from -= from % 60;
  // Minute bars that wander around the instrument's start price, the same
  // for the same minute on every request.
  const SampleInstrument& s = instrument->sample;
  for (std::time_t minute = from; minute <= now; minute += 60) {
    const double phase = static_cast<double>(minute / 60);
    // Open and close swing within 0.4% of the start price. High adds 1 to 3 steps to the larger of
    // the two, low subtracts 1 or 2 from the smaller, and volume runs from 10 to 99.
    const double open = s.price * (1.0 + 0.004 * std::sin(phase / 17.0));
    const double close = s.price * (1.0 + 0.004 * std::sin((phase + 1.0) / 17.0));
    const double high = std::max(open, close) + s.step * (1 + static_cast<int>(phase) % 3);
    const double low = std::min(open, close) - s.step * (1 + static_cast<int>(phase) % 2);
    const std::tm t = LocalTime(minute);
    // Bars are keyed 1, 2, 3 and so on in time order, within this answer only.
    WireRow bar{{0, std::to_string(bars.size() + 1)}};
    auto set = [&](const char* acronym, const std::string& value) {
      if (def.FieldNumber(acronym) >= 0) bar[def.FieldNumber(acronym)] = value;
    };
    set("I_NAME", s.name);
    set("I_DATE", DateText(t));
    set("I_TIME", TimeText(t));
    set("I_OPEN", PriceText(open, s.step));
    set("I_MAX", PriceText(high, s.step));
    set("I_MIN", PriceText(low, s.step));
    set("I_LAST", PriceText(close, s.step));
    set("I_VOLLOT", std::to_string(10 + static_cast<int>(phase) % 90));
    bars.push_back(std::move(bar));
  }
  return bars;
}

void CTradingServer::OnCondition(const std::vector<WireField>& fields) {
  // FS "122" GS table US "0" US id US "OR" GS "=" RS field US value FS
  if (fields.size() != 8 || fields[1].separator != kGS || fields[3].separator != kUS || fields[5].separator != kGS ||
      fields[5].text != "=" || fields[6].separator != kRS || fields[7].separator != kUS) {
    SendError("12", {});
    return;
  }
  if (FindTable(fields[1].text) == nullptr) {
    SendError("9", {fields[1].text});
    return;
  }
  // Conditions accumulate and a duplicate is stored again. The value is kept as sent, because the
  // "=" travels in its own field.
  m_conditions.push_back({fields[3].text, fields[1].text, static_cast<int>(ToLong(fields[6].text)), fields[7].text});
}

void CTradingServer::OnCloseCondition(const std::vector<WireField>& fields) {
  // FS "123" GS table US id FS
  if (fields.size() != 3 || fields[2].separator != kUS) {
    SendError("12", {});
    return;
  }
  const auto found = std::find_if(m_conditions.begin(), m_conditions.end(), [&](const ServerCondition& c) {
    return c.table == fields[1].text && c.requestId == fields[2].text;
  });
  // Only the first condition matching both table and id is removed; an unmatched pair answers 18
  // with the table name.
  if (found == m_conditions.end()) {
    SendError("18", {fields[1].text});
    return;
  }
  m_conditions.erase(found);
}

void CTradingServer::OnCurrentRows(const std::vector<WireField>& fields) {
  // FS "130" GS table US "0" GS RS field US "=" value FS: the rows as they are now.
  if (fields.size() != 6 || fields[3].separator != kGS || fields[4].separator != kRS || fields[5].separator != kUS ||
      fields[5].text.empty() || fields[5].text[0] != '=') {
    SendError("12", {});
    return;
  }
  const Table* table = FindTable(fields[1].text);
  if (table == nullptr) {
    SendError("9", {fields[1].text});
    return;
  }
  // Every stored row whose field equals the value is sent as an insert, whether or not the table
  // is subscribed or opened, and no frame marks the end.
  const int field = static_cast<int>(ToLong(fields[4].text));
  const std::string value = fields[5].text.substr(1);
  for (const auto& [key, row] : table->rows) {
    const auto found = row.find(field);
    if (found != row.end() && found->second == value) Send(RowFrame(2, fields[1].text, row));
  }
}

void CTradingServer::OnRecordRequest(const std::vector<WireField>& fields, bool enveloped) {
  // op GS table US [key] then RS number US value pairs
  if (!enveloped) {
    SendError("303", {});
    return;
  }
  if (fields.size() < 3 || fields[1].separator != kGS || fields[2].separator != kUS) {
    SendError("12", {});
    return;
  }
  const CatalogTable* def = m_catalog.Find(fields[1].text);
  if (def == nullptr) {
    SendError("9", {fields[1].text});
    return;
  }
  WireRow request;
  // Pairs start at field 3, after the key field. The loop stops before a lone trailing field,
  // which the count check below then refuses.
  for (size_t i = 3; i + 1 < fields.size(); i += 2) {
    if (fields[i].separator != kRS || fields[i + 1].separator != kUS) {
      SendError("12", {});
      return;
    }
    request[static_cast<int>(ToLong(fields[i].text))] = fields[i + 1].text;
  }
  if ((fields.size() - 3) % 2 != 0) {
    SendError("12", {});
    return;
  }
  const std::string& op = fields[0].text;
  // Kind-5 tables take only op 2: type 1 places an order and type 2 withdraws one, while any other
  // op or type answers 511.
  if (def->kind == 5) {
    if (op == "2" && def->type == 1) {
      OnNewOrder(*def, request);
    } else if (op == "2" && def->type == 2) {
      OnWithdrawOrder(*def, request);
    } else {
      SendError("511", {def->name});
    }
    return;
  }
  // Other tables accept record requests only when their type is 14 or 15; the rest answer 10.
  if (def->type != 14 && def->type != 15) {
    SendError("10", {def->name});
    return;
  }
  // Field 2 carries the key the op applies to; an empty or non-numeric key reads as 0.
  OnTableRequest(op, *def, static_cast<uint32_t>(ToLong(fields[2].text)), request);
}

void CTradingServer::OnNewOrder(const CatalogTable& def, const WireRow& request) {
  auto value = [&](const char* acronym) {
    const auto found = request.find(def.FieldNumber(acronym));
    return found == request.end() ? std::string() : found->second;
  };
  std::string market = value("I_SECBOARD");
  // A missing I_SECBOARD falls back to the table's first parent market.
  if (market.empty() && !def.parents.empty()) market = def.parents.front();
  Instrument* instrument = FindInstrument(market, value("I_SECCODE"));
  Table* orders = TableOfMarket(market, 11);
  if (instrument == nullptr || orders == nullptr) {
    SendError("509", {kUnknownInstrument, value("I_SECCODE")});
    return;
  }
  const std::string buySell = value("I_BUYSELL");
  const double price = ToDouble(value("I_PRICE"));
  const long quantity = ToLong(value("I_QUANTITY"));
  // Quantity and price must be positive and the side must be "B" or "S"; text that does not parse
  // reads as 0 and is refused.
  if (quantity <= 0 || price <= 0.0 || (buySell != "B" && buySell != "S")) {
    SendError("509", {kBadQuantityOrPrice});
    return;
  }
  // The account must belong to the order's market among the sample accounts.
  const SampleAccount* account = FindAccount(market, value("I_ACCOUNT"));
  if (account == nullptr) {
    SendError("509", {kUnknownAccount, value("I_ACCOUNT")});
    return;
  }
  // Order numbers come from m_nextOrder, independent of the orders table's keys.
  const uint32_t number = m_nextOrder++;
  WireRow row{{0, std::to_string(number)}};
  Stamp(row, *orders);
  Set(row, *orders, "TRADEBOARD", market);
  Set(row, *orders, "I_NAME", instrument->sample.name);
  Set(row, *orders, "I_SHORTNAME", instrument->sample.code);
  Set(row, *orders, "I_DIRECTION", std::to_string(buySell == "B" ? kBuy : kSell));
  Set(row, *orders, "I_PRICE", PriceText(price, instrument->sample.step));
  Set(row, *orders, "I_PRICESIZE", std::to_string(quantity));
  Set(row, *orders, "I_REMAINDER_SIZE", std::to_string(quantity));
  Set(row, *orders, "I_ORDER_CONDITION", std::to_string(kActive));
  Set(row, *orders, "I_ACCOUNT", account->account);
  Set(row, *orders, "I_BROKERREF", value("I_BROKERREF"));
  Set(row, *orders, "I_CLIENT_NAME", std::to_string(account->client));
  Set(row, *orders, "I_SYSTEM", "1");
  Set(row, *orders, "I_ORDER_TYPE", "1");
  PutRowLocked(orders->def->name, row, true);
  // The number is recorded after the row has gone out, and the notify wakes WaitForAcceptedOrders.
  m_accepted.push_back(number);
  m_changed.notify_all();
  // With immediate fills the order executes at its own price within the same call, so the client
  // receives the accept and the fill back to back.
  if (m_options.orderFill == OrderFill::kAtOnce) ExecuteOrderLocked(number, price);
}

void CTradingServer::OnWithdrawOrder(const CatalogTable& def, const WireRow& request) {
  const auto found = request.find(def.FieldNumber("I_ORDER_NUMBER"));
  // A request without I_ORDER_NUMBER looks for order 0.
  const uint32_t number = found == request.end() ? 0 : static_cast<uint32_t>(ToLong(found->second));
  // Every type-11 table is searched, because the request names no market.
  for (auto& [name, table] : m_tables) {
    if (table.def->type != 11) continue;
    const auto order = table.rows.find(number);
    if (order == table.rows.end()) continue;
    // Only an order in state 13 can be withdrawn; an executed or withdrawn one answers 509 with
    // its number.
    if (ToLong(Get(order->second, table, "I_ORDER_CONDITION")) != kActive) {
      SendError("509", {kOrderNotActive, std::to_string(number)});
      return;
    }
    WireRow change{{0, std::to_string(number)}};
    Set(change, table, "I_ORDER_CONDITION", std::to_string(kWithdrawn));
    // The remainder is repeated unchanged, so the update carries both fields.
    Set(change, table, "I_REMAINDER_SIZE", Get(order->second, table, "I_REMAINDER_SIZE"));
    PutRowLocked(name, change, true);
    return;
  }
  SendError("509", {kOrderNotFound, std::to_string(number)});
}

void CTradingServer::OnTableRequest(const std::string& op, const CatalogTable& def, uint32_t key, const WireRow& request) {
  Table& table = m_tables[def.name];
  // Op 2 inserts under the table's next key, ignoring any key the client sent. A request without
  // I_ORDER_CONDITION gets state 20, and the row is attributed to the user's client.
  if (op == "2") {
    WireRow row = request;
    row[0] = std::to_string(table.nextKey);
    Stamp(row, table);
    if (Get(row, table, "I_ORDER_CONDITION").empty()) Set(row, table, "I_ORDER_CONDITION", std::to_string(kWaitingCondition));
    Set(row, table, "I_CLIENT_NAME", std::to_string(UserClient()));
    PutRowLocked(def.name, row, true);
    return;
  }
  // Delete and change need an existing key; otherwise 514 names both table and key.
  if (table.rows.count(key) == 0) {
    SendError("514", {def.name, std::to_string(key)});
    return;
  }
  if (op == "1") {
    DeleteRowLocked(def.name, key);
  } else {
    WireRow change = request;
    change[0] = std::to_string(key);
    PutRowLocked(def.name, change, true);
  }
}

// ---- live updates ----

void CTradingServer::MoveBook(Instrument& instrument, bool rebuild) {
  Table* book = TableOfMarket(instrument.sample.market, 3);
  if (book == nullptr) return;
  const std::string& bookName = book->def->name;
  std::vector<uint32_t> keys;
  // Levels belong to an instrument through its I_NAME within the market's book table.
  for (const auto& [key, row] : book->rows)
    if (Get(row, *book, "I_NAME") == instrument.sample.name) keys.push_back(key);
  // Between rebuilds, one randomly chosen level gets a new volume from 1 to 500 and a fresh stamp.
  if (!rebuild && !keys.empty()) {
    // One level changes its volume.
    WireRow change{{0, std::to_string(keys[m_random() % keys.size()])}};
    Set(change, *book, "I_LASTVOLSHT", std::to_string(1 + m_random() % 500));
    Stamp(change, *book);
    PutRowLocked(bookName, change, true);
    return;
  }
  // A rebuild, or a first build when no levels exist, deletes the old levels and adds ten new ones
  // under fresh keys. The client therefore sees the deletes, then the inserts.
  for (uint32_t key : keys) DeleteRowLocked(bookName, key);
  for (int side = 0; side < 2; ++side) {
    for (int level = 0; level < kBookLevels; ++level) {
      // Side 0 steps down from the bid and side 1 up from the ask; with a bid of 250.14 and step
      // 0.01, the bids run 250.14 down to 250.10.
      const double price = side == 0 ? instrument.bid - level * instrument.sample.step : instrument.ask + level * instrument.sample.step;
      WireRow row{{0, std::to_string(book->nextKey)}};
      Set(row, *book, "I_NAME", instrument.sample.name);
      Set(row, *book, "TRADEBOARD", instrument.sample.market);
      Set(row, *book, "I_PRICE", PriceText(price, instrument.sample.step));
      Set(row, *book, "I_LASTVOLSHT", std::to_string(1 + m_random() % 500));
      Set(row, *book, "I_BUYSELL", std::to_string(side));
      // Only instruments with a yield carry I_DOHODN, which rises by 0.01 per level.
      if (instrument.sample.yield > 0.0) Set(row, *book, "I_DOHODN", Number(instrument.sample.yield + level * 0.01, 2));
      Stamp(row, *book);
      PutRowLocked(bookName, row, true);
    }
  }
}

// Gives tests without a ticker a way to tick, taking the lock that TickLocked expects its caller
// to hold.
void CTradingServer::Tick() {
  std::lock_guard<std::mutex> lock(m_mutex);
  TickLocked();
}

void CTradingServer::TickLocked() {
  ++m_ticks;
  for (Instrument& instrument : m_instruments) {
    const SampleInstrument& s = instrument.sample;
    // Each tick moves the last price by -3 to +3 steps, never below one step. GAZP at 160.50 with
    // step 0.01 and a move of -3 goes to 160.47, with bid 160.46 and ask 160.48.
    const int moves = static_cast<int>(m_random() % 7) - 3;
    instrument.last = std::max(s.step, instrument.last + moves * s.step);
    instrument.bid = instrument.last - s.step;
    instrument.ask = instrument.last + s.step;
    // Max and min only widen, and the open stays at the start price.
    instrument.max = std::max(instrument.max, instrument.last);
    instrument.min = std::min(instrument.min, instrument.last);
    // The traded volume is 1 to 20 lots.
    const uint32_t traded = s.lot * (1 + m_random() % 20);
    instrument.volume += traded;
    if (Table* quotes = TableOfMarket(s.market, 1)) {
      // Only the first quote row carrying the instrument's code is updated.
      for (const auto& [key, stored] : quotes->rows) {
        if (Get(stored, *quotes, "I_SHORTNAME") != s.code) continue;
        WireRow row{{0, std::to_string(key)}};
        Set(row, *quotes, "I_BID", PriceText(instrument.bid, s.step));
        Set(row, *quotes, "I_BIDDEPTH", std::to_string(1 + m_random() % 1000));
        Set(row, *quotes, "I_ASK", PriceText(instrument.ask, s.step));
        Set(row, *quotes, "I_OFFERDEPTH", std::to_string(1 + m_random() % 1000));
        Set(row, *quotes, "I_LAST", PriceText(instrument.last, s.step));
        Set(row, *quotes, "I_LASTVOLLOT", std::to_string(traded));
        Set(row, *quotes, "I_CHANGE", PriceText(instrument.last - s.price, s.step));
        Set(row, *quotes, "I_OPEN", PriceText(instrument.open, s.step));
        Set(row, *quotes, "I_MAX", PriceText(instrument.max, s.step));
        Set(row, *quotes, "I_MIN", PriceText(instrument.min, s.step));
        Set(row, *quotes, "I_VOLLOT", std::to_string(instrument.volume));
        Stamp(row, *quotes);
        PutRowLocked(quotes->def->name, row, true);
        break;
      }
    }
    if (Table* trades = TableOfMarket(s.market, 2)) {
      WireRow row{{0, std::to_string(trades->nextKey)}};
      Set(row, *trades, "I_NAME", s.name);
      Set(row, *trades, "TRADEBOARD", s.market);
      Set(row, *trades, "I_LAST", PriceText(instrument.last, s.step));
      Set(row, *trades, "I_LASTVOLLOT", std::to_string(traded));
      // The trade's side follows the move: 0 for a rise or no move, 1 for a fall.
      Set(row, *trades, "I_BUYSELL", std::to_string(moves >= 0 ? 0 : 1));
      Stamp(row, *trades);
      PutRowLocked(trades->def->name, row, true);
      // The server keeps only the latest trades of the market.
      while (trades->rows.size() > kMarketTradesKept) trades->rows.erase(trades->rows.begin());
    }
    // Every fifth tick rebuilds the books, and other ticks change one level's volume.
    MoveBook(instrument, m_ticks % 5 == 0);
  }
  if (m_options.orderFill != OrderFill::kOnTick) return;
  // Reached orders are collected first, because executing one rewrites rows of the orders table
  // being iterated.
  std::vector<std::pair<uint32_t, double>> reached;
  for (auto& [name, table] : m_tables) {
    if (table.def->type != 11) continue;
    for (const auto& [key, row] : table.rows) {
      if (ToLong(Get(row, table, "I_ORDER_CONDITION")) != kActive) continue;
      const Instrument* instrument = FindInstrument(Get(row, table, "TRADEBOARD"), Get(row, table, "I_SHORTNAME"));
      if (instrument == nullptr) continue;
      const double price = ToDouble(Get(row, table, "I_PRICE"));
      const bool buy = ToLong(Get(row, table, "I_DIRECTION")) == kBuy;
      // A buy fills once the ask is at or below its price and takes the ask; a sell fills once the
      // bid is at or above its price and takes the bid.
      if (buy ? instrument->ask <= price : instrument->bid >= price)
        reached.emplace_back(key, buy ? instrument->ask : instrument->bid);
    }
  }
  for (const auto& [number, price] : reached) ExecuteOrderLocked(number, price);
}

bool CTradingServer::ExecuteOrder(uint32_t number) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A price of 0 makes the fill use the order's own price text.
  return ExecuteOrderLocked(number, 0.0);
}

bool CTradingServer::ExecuteOrderLocked(uint32_t number, double price) {
  for (auto& [name, table] : m_tables) {
    if (table.def->type != 11) continue;
    const auto found = table.rows.find(number);
    if (found == table.rows.end()) continue;
    // Takes a copy, because PutRowLocked below merges into the stored row.
    const WireRow order = found->second;
    // Only an active order fills; false is also returned when no orders table holds the number.
    if (ToLong(Get(order, table, "I_ORDER_CONDITION")) != kActive) return false;
    const std::string market = Get(order, table, "TRADEBOARD");
    const Instrument* instrument = FindInstrument(market, Get(order, table, "I_SHORTNAME"));
    // A positive price is formatted to the instrument's step; otherwise the order's price text is
    // reused as it is.
    const std::string priceText = price > 0.0 && instrument != nullptr ? PriceText(price, instrument->sample.step)
                                                                       : Get(order, table, "I_PRICE");
    // The whole remainder fills at once, so an executed order always ends with remainder 0.
    const std::string quantity = Get(order, table, "I_REMAINDER_SIZE");
    WireRow change{{0, std::to_string(number)}};
    Set(change, table, "I_ORDER_CONDITION", std::to_string(kExecuted));
    Set(change, table, "I_REMAINDER_SIZE", "0");
    PutRowLocked(name, change, true);
    if (Table* trades = TableOfMarket(market, 12)) {
      // Trade keys come from m_nextTrade, not from the trade table's nextKey.
      WireRow trade{{0, std::to_string(m_nextTrade++)}};
      Set(trade, *trades, "I_ORDER_NUMBER", std::to_string(number));
      Stamp(trade, *trades);
      for (const char* acronym : {"TRADEBOARD", "I_NAME", "I_SHORTNAME", "I_DIRECTION", "I_ACCOUNT", "I_BROKERREF", "I_CLIENT_NAME"})
        Set(trade, *trades, acronym, Get(order, table, acronym));
      Set(trade, *trades, "I_PRICE", priceText);
      Set(trade, *trades, "I_QUANTITY", quantity);
      Set(trade, *trades, "I_ORDER_CONDITION", std::to_string(kExecuted));
      PutRowLocked(trades->def->name, trade, true);
    }
    if (Table* portfolio = FindTable("PORTFOLIO")) {
      const long signedQuantity = ToLong(Get(order, table, "I_DIRECTION")) == kBuy ? ToLong(quantity) : -ToLong(quantity);
      WireRow position{{0, std::to_string(portfolio->nextKey)}};
      // The position is the row with the same account and code, the last one if there are several;
      // without one, a new row takes the table's next key.
      for (const auto& [key, row] : portfolio->rows)
        if (Get(row, *portfolio, "I_ACCOUNT") == Get(order, table, "I_ACCOUNT") &&
            Get(row, *portfolio, "I_SHORTNAME") == Get(order, table, "I_SHORTNAME"))
          position = row;
      Set(position, *portfolio, "I_ACCOUNT", Get(order, table, "I_ACCOUNT"));
      Set(position, *portfolio, "I_CLIENT_NAME", Get(order, table, "I_CLIENT_NAME"));
      Set(position, *portfolio, "TRADEBOARD", market);
      Set(position, *portfolio, "I_NAME", Get(order, table, "I_NAME"));
      Set(position, *portfolio, "I_SHORTNAME", Get(order, table, "I_SHORTNAME"));
      // The balance moves by the signed quantity: the sample GAZP position at -20 plus a buy of 20
      // gives 0, which marks the position closed with "1".
      const long balance = ToLong(Get(position, *portfolio, "I_CURRENT_BALANCE")) + signedQuantity;
      Set(position, *portfolio, "I_CURRENT_BALANCE", std::to_string(balance));
      if (Get(position, *portfolio, "I_OPEN_BALANCE").empty()) Set(position, *portfolio, "I_OPEN_BALANCE", "0");
      Set(position, *portfolio, "I_PRICE", priceText);
      Set(position, *portfolio, "I_CREATE_OR_OPEN", balance == 0 ? "1" : "0");
      PutRowLocked("PORTFOLIO", position, true);
    }
    // True once the order is marked executed, even where no trade table or portfolio exists.
    return true;
  }
  return false;
}

// ---- the test's side ----

void CTradingServer::SetRefuseLogin(bool refuse) {
  // Takes effect at the next login; a session already accepted stays alive.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_refuseLogin = refuse;
}

void CTradingServer::SetDropInSnapshotOf(const std::string& table) {
  // OnSubscribe reads it, so it affects the next snapshot of that table.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_options.dropInSnapshotOf = table;
}

void CTradingServer::HoldPingAnswers(bool hold) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_holdPings = hold;
  // Holding only queues answers that arrive from now on.
  if (hold) return;
  // Answers held over a connection that has gone belong to no session.
  const std::vector<std::string> held = std::move(m_heldPings);
  // The queue is emptied whether or not it is sent, so a later release never resends these
  // answers.
  m_heldPings.clear();
  if (!SessionAlive()) return;
  for (const std::string& answer : held)
    if (Send(answer)) ++m_pingAnswers;
  m_changed.notify_all();
}

// Returns copies, so the test can inspect them after the lock is released while ticks go on.
std::vector<WireRow> CTradingServer::GetRows(const std::string& name) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<WireRow> rows;
  if (const Table* table = FindTable(name))
    for (const auto& [key, row] : table->rows) rows.push_back(row);
  return rows;
}

void CTradingServer::PutRow(const std::string& table, const WireRow& row) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Rows a test puts reach the client like the server's own changes, subject to the session and to
  // WantsRow.
  PutRowLocked(table, row, true);
}

void CTradingServer::DeleteRow(const std::string& table, uint32_t key) {
  std::lock_guard<std::mutex> lock(m_mutex);
  DeleteRowLocked(table, key);
}

std::vector<uint32_t> CTradingServer::GetAcceptedOrders() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_accepted;
}

bool CTradingServer::WaitForAcceptedOrders(size_t count, int ms) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // Wakes on each notify from an accepted order; returns false when the count is not reached
  // within `ms`.
  return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_accepted.size() >= count; });
}

std::vector<std::string> CTradingServer::GetSubscribedTables() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_subscribed;
}

std::vector<ServerCondition> CTradingServer::GetConditions() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_conditions;
}

std::set<std::string> CTradingServer::GetOpenTables() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_openTables;
}

bool CTradingServer::WaitForPingAnswers(size_t count, int ms) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // Woken by the notify after each ping answer or release of held answers; returns false when
  // `count` answers have not been sent within `ms`.
  return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_pingAnswers >= count; });
}

}  // namespace KvTest
