/*
 * Feeds the order books of CKeyedSubscriptions from two paths: the table consumer's row changes
 * and the history loader's answers, both turned into COrderBookEntry values and passed to
 * ApplyRow. The first subscriber of a book reaches OnFirstSubscribe, which records the book in
 * m_active, subscribes the table name once per table and, when connected and on-line, opens the
 * book's condition and requests its entries. m_held tracks which conditions the registry holds;
 * OnOffline forgets them so OnOnline can renew every active book.
 */
#include "controller/OrderBookFeed.h"

#include <ctime>
#include <utility>
#include <vector>

#include "controller/BaseController.h"
#include "controller/SubscriptionRegistry.h"
#include "foundation/DateText.h"
#include "platform/CodePage1251.h"
#include "tabledb/Row.h"
#include "tabledb/Table.h"

COrderBookFeed::COrderBookFeed(CBaseController* controller, CHistoryLoader* loader,
                               CSubscriptionRegistry* subscriptions)
    : CConsumer(controller), CHistoryListener(loader), m_controller(controller), m_subscriptions(subscriptions) {}

COrderBookFeed::~COrderBookFeed() = default;

const CSubscriptionEntry* COrderBookFeed::Subscribe(const std::string& table, const CInstrument& instrument,
                                                    IOrderBookSubscriber* subscriber) {
  // The key uses the instrument's code-page-1251 name, which has to match the I_NAME text
  // OnRowsChanged reads from the rows.
  return CKeyedSubscriptions::Subscribe(CBookKey{table, instrument.GetNameCp1251()}, subscriber);
}

bool COrderBookFeed::IsReady() const {
  // Without a controller the feed is never ready; books are still recorded and wait for OnOnline.
  return m_controller != nullptr && m_controller->IsConnected() && m_controller->IsOnline();
}

void COrderBookFeed::SubscribeCondition(const CBookKey& key) {
  // A failed insert means the condition is already held, so no second hold is sent; without a
  // registry nothing is sent or recorded.
  if (m_subscriptions == nullptr || !m_held.insert(key).second) return;
  m_subscriptions->Subscribe(Platform::Cp1251ToWide(key.m_table), kInstrumentField,
                             CValue(key.m_instrument.c_str()), this);
}

void COrderBookFeed::UnsubscribeCondition(const CBookKey& key) {
  // A book not in m_held, for example after OnOffline, leaves the registry untouched.
  if (m_subscriptions == nullptr || m_held.erase(key) == 0) return;
  m_subscriptions->Unsubscribe(Platform::Cp1251ToWide(key.m_table), kInstrumentField,
                               CValue(key.m_instrument.c_str()), this);
}

// The answer arrives through OnData with this request, whose table and instrument name the book to
// fill.
void COrderBookFeed::RequestEntries(const std::string& table, const std::string& instrument) {
  CHistoryRequest request;
  request.m_kind = CHistoryRequest::kEntries;
  request.m_instrument = instrument;
  request.m_table = table;
  request.m_fields = kEntryFields;
  request.m_fromTime = 0;
  RequestHistory(std::move(request));
}

void COrderBookFeed::OnFirstSubscribe(const std::string& table, const std::string& instrument, bool tableNew) {
  // Stamped with the current sequence, which is then bumped, so a book activated earlier carries a
  // smaller number.
  m_active[{table, instrument}] = m_sequence;
  if (tableNew) CConsumer::Subscribe(table);
  // When not ready, the book waits for OnOnline to be renewed.
  if (IsReady()) Renew({table, instrument});
  ++m_sequence;
}

void COrderBookFeed::Renew(const CBookKey& key) {
  // The condition first, the entries after: the answer then holds every
  // change up to it and the condition every change after it, and a server
  // that clears the table on the client when it is opened clears it before
  // the answer comes, not after.
  SubscribeCondition(key);
  RequestEntries(key.m_table, key.m_instrument);
}

void COrderBookFeed::OnLastUnsubscribe(const std::string& table, const std::string& instrument, bool tableGone) {
  m_active.erase({table, instrument});
  // Only when the book's table has no book left is the table name released.
  if (tableGone) CConsumer::Unsubscribe(table);
  // Whatever the connection: the registry's hold goes with the book, and a
  // registry that forgot it on a disconnection was already released.
  UnsubscribeCondition({table, instrument});
}

void COrderBookFeed::OnOnline() {
  // A copy: a request may end in a nested drain that changes the books.
  std::vector<CBookKey> keys;
  for (const auto& [key, sequence] : m_active) keys.push_back(key);
  for (const CBookKey& key : keys) {
    // A key that a nested change removed from m_active meanwhile is skipped.
    if (m_active.count(key) != 0) Renew(key);
  }
}

// The registry is not told; the next Renew then finds no hold and sends a fresh condition.
void COrderBookFeed::OnOffline() { m_held.clear(); }

void COrderBookFeed::OnRowsChanged(KvDb2::CTable& table, const KvDb2::CRow& row, const KvDb2::CRow&,
                                   bool updated) {
  // A row with no fields has no key and is ignored.
  if (row.GetFieldCount() == 0) return;
  auto entry = std::make_unique<COrderBookEntry>();
  entry->m_key = row.GetField(0).ToUInt32();
  entry->m_time = row.GetFieldOr(table, "I_TIME", CValue());
  entry->m_date = row.GetFieldOr(table, "I_DATE", CValue());
  entry->m_price = row.GetFieldOr(table, "I_PRICE", CValue());
  entry->m_volume = row.GetFieldOr(table, "I_LASTVOLSHT", CValue());
  entry->m_side = row.GetFieldOr(table, "I_BUYSELL", CValue());
  // A table without the I_DOHODN column gives a yield of 0.0 rather than an empty value.
  entry->m_yield =
      table.GetColumnIndex("I_DOHODN", -1) >= 0 ? row.GetFieldOr(table, "I_DOHODN", CValue()) : CValue(0.0);
  const CValue name = row.GetFieldOr(table, "I_NAME", CValue());
  const std::string instrument = name.IsEmpty() ? std::string() : std::string(name.ToText());
  // A changed row only updates an entry the feed already holds.
  ApplyRow(table.GetName(), instrument, std::move(entry), !updated);
}

void COrderBookFeed::OnRowDeleted(KvDb2::CTable& table, const KvDb2::CRow& row) {
  if (row.GetFieldCount() == 0) return;
  RemoveRow(table.GetName(), row.GetField(0).ToUInt32());
}

void COrderBookFeed::OnTableCleared(KvDb2::CTable& table) { ClearTable(table.GetName()); }

void COrderBookFeed::OnData(const CHistoryRequest& request, const CHistoryReply& reply) {
  // A reply without entries changes nothing.
  if (reply.m_entries == nullptr) return;
  for (uint32_t i = 0; i < reply.m_count; ++i) {
    const CHistoryEntry& record = reply.m_entries[i];
    auto entry = std::make_unique<COrderBookEntry>();
    entry->m_key = record.m_key;
    std::tm local{};
    // When conversion to local time fails, the entry's time and date stay empty; std::tm counts
    // months from 0 and years from 1900, hence the corrections.
    if (m_zone.ToLocal(record.m_time, local) == 0) {
      entry->m_time = CValue(FormatTimeText(local.tm_hour, local.tm_min, local.tm_sec).c_str());
      entry->m_date = CValue(FormatDateText(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900).c_str());
    }
    entry->m_price = CValue(record.m_price);
    entry->m_volume = CValue(static_cast<unsigned int>(record.m_volume));
    entry->m_side = CValue(static_cast<int>(record.m_buySell));
    entry->m_yield = CValue(record.m_yield);
    // Entries from history may be inserted, unlike changed table rows.
    ApplyRow(request.m_table, request.m_instrument, std::move(entry), true);
  }
}
