/*
 * Turns requests for past table rows into query frames, tracks each under a request id until the
 * server closes it, and converts data replies into bar or order-book records handed to the
 * requesting listener. A listener registers with the loader when built and gets a serial. Submit
 * resolves the table's wire field numbers, builds the frame, stores a Pending entry and sends it
 * when on-line. OnReply matches replies by the id in their third field: a four-field reply closes
 * the query, and a longer one goes to ParseReply, which walks the separators into records and
 * hands them on through Deliver. OnOnline sends what waited, OnOffline completes everything, and
 * m_lock guards the pending queries and the listeners.
 */
#include "controller/HistoryLoader.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "catalog/CatalogObject.h"
#include "catalog/Field.h"
#include "catalog/Structure.h"
#include "catalog/TableDef.h"
#include "comm/Message.h"
#include "comm/MessageBuilder.h"
#include "controller/BaseController.h"
#include "controller/ControllerDataSource.h"
#include "foundation/DateText.h"
#include "foundation/Exception.h"
#include "platform/NumberText.h"
#include "tabledb/Table.h"

namespace {

// The closing reply: type, table, request id (and the closing entry).
constexpr int kClosingFieldCount = 4;
// Records start after the type, the table and the request id.
constexpr int kFirstRecordField = 3;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A non-negative decimal number, all digits; -1 otherwise.
int64_t StrictNumber(const char* text) {
  // More than 18 digits is refused, so the value always fits in int64_t, whose maximum has 19
  // digits. Leading zeros pass, so "007" gives 7, while "", "-5" or "1.5" give -1.
  const size_t length = std::strlen(text);
  if (length == 0 || length > 18) return -1;
  for (size_t i = 0; i < length; ++i)
    if (!IsDigit(text[i])) return -1;
  return Platform::ParseInt64(text);
}

}  // namespace

// One record as its fields come.
struct CHistoryLoader::Record {
  // m_key comes from field 0, the key column the query asks for first; m_time gathers the date's
  // UTC midnight and the time of day as one sum.
  uint32_t m_key = 0;
  uint32_t m_time = 0;
  double m_last = 0.0;
  double m_open = 0.0;
  double m_max = 0.0;
  double m_min = 0.0;
  double m_yield = 0.0;
  int32_t m_buySell = 0;
  uint32_t m_volume = 0;
};

// ---------------------------------------------------------------------------
// Listener

CHistoryListener::CHistoryListener(CHistoryLoader* loader) : m_loader(loader) {
  // Each registration gets a fresh serial, which a pending query copies when it is submitted.
  if (m_loader != nullptr) m_loader->AddListener(this);
}

CHistoryListener::~CHistoryListener() {
  // The loader clears m_loader in its destructor, so a listener that outlives it does nothing
  // here.
  if (m_loader == nullptr) return;
  // Its queries are cancelled before the registration goes, so no later reply or completion
  // reaches a freed listener.
  m_loader->Cancel(this, 0);
  m_loader->RemoveListener(this);
}

uint32_t CHistoryListener::RequestHistory(CHistoryRequest request) {
  if (m_loader == nullptr) return 0;
  // The requester is always this listener, whatever the caller put in the request.
  request.m_requester = this;
  return m_loader->Submit(std::move(request));
}

bool CHistoryListener::Cancel(uint32_t id) { return m_loader != nullptr && m_loader->Cancel(this, id); }

// ---------------------------------------------------------------------------
// Loader

CHistoryLoader::CHistoryLoader(CBaseController* controller) : CConsumer(controller), m_controller(controller) {}

CHistoryLoader::~CHistoryLoader() {
  CScopedLock lock(m_lock);
  // Detached so that a later listener destructor, RequestHistory or Cancel returns early instead
  // of calling into a freed loader.
  for (auto& [listener, serial] : m_listeners) listener->m_loader = nullptr;
}

void CHistoryLoader::AddListener(CHistoryListener* listener) {
  CScopedLock lock(m_lock);
  // The serial only grows, so a listener that is removed and added again, or a new one at a freed
  // address, never matches the serial kept by an older Pending.
  m_listeners[listener] = m_nextSerial++;
}

void CHistoryLoader::RemoveListener(CHistoryListener* listener) {
  CScopedLock lock(m_lock);
  m_listeners.erase(listener);
}

bool CHistoryLoader::IsListening(const CHistoryListener* listener, uint64_t serial) const {
  CScopedLock lock(m_lock);
  // The cast only serves the lookup in a map keyed by non-const pointers; nothing is changed.
  const auto it = m_listeners.find(const_cast<CHistoryListener*>(listener));
  return it != m_listeners.end() && it->second == serial;
}

size_t CHistoryLoader::GetPendingCount() const {
  CScopedLock lock(m_lock);
  return m_pending.size();
}

bool CHistoryLoader::IsPending(uint32_t id) const {
  CScopedLock lock(m_lock);
  return m_pending.count(id) != 0;
}

bool CHistoryLoader::StillPending(const CHistoryRequest& request) const {
  CScopedLock lock(m_lock);
  const auto it = m_pending.find(request.m_id);
  // Both the id and the requester must match. A Cancel or a listener's destructor removes the
  // entry, and this check then ends the parse that called OnData.
  return it != m_pending.end() && it->second.m_request.m_requester == request.m_requester;
}

const CHistoryLoader::Fields* CHistoryLoader::ResolveFields(const std::string& tableName) {
  // Results stay cached until OnOnline or OnOffline clears the map; a pointer returned here is
  // invalid after that.
  const auto cached = m_fields.find(tableName);
  if (cached != m_fields.end()) return &cached->second;
  CControllerDataSource* source = m_controller != nullptr ? m_controller->GetDataSource() : nullptr;
  KvDb2::CTable* table = source != nullptr ? source->GetTable(tableName) : nullptr;
  // A table that cannot be found is not cached, so a later call tries it again.
  if (table == nullptr) return nullptr;

  // The wire names fields by their catalog numbers, which need not be the
  // column positions.
  const KvMeta::CCatalogObject* object = m_controller->GetCatalog().FindObject(tableName, KvMeta::KindTable);
  const KvMeta::CStructure* structure =
      object != nullptr ? &static_cast<const KvMeta::CTableDef*>(object)->GetStructure() : nullptr;
  // Takes the first acronym the table has, in list order, and maps its column to the catalog's
  // field number when the structure covers that column; otherwise the column index itself is used.
  // With no I_SHORTNAME and I_NAME in column 2 whose catalog number is 17, m_name becomes 17.
  auto number = [&](std::initializer_list<const char*> acronyms) -> int32_t {
    for (const char* acronym : acronyms) {
      const int32_t column = table->GetColumnIndex(acronym, -1);
      if (column < 0) continue;
      if (structure != nullptr && column < structure->GetFieldCount()) return structure->GetField(column).GetNum();
      return column;
    }
    return -1;
  };
  Fields fields;
  fields.m_name = number({"I_SHORTNAME", "I_NAME"});
  fields.m_time = number({"I_TIME"});
  fields.m_date = number({"I_DATE"});
  fields.m_ask = number({"I_ASK"});
  fields.m_bid = number({"I_BID"});
  fields.m_last = number({"I_LAST", "I_PRICE"});
  fields.m_open = number({"I_OPEN"});
  fields.m_close = number({"I_CLOSE"});
  fields.m_max = number({"I_MAX"});
  fields.m_min = number({"I_MIN"});
  fields.m_volume = number({"I_VOLLOT", "I_LASTVOLLOT", "I_VOLRUB", "I_VOLUME", "I_LASTVOLSHT"});
  fields.m_yield = number({"I_DOHODN"});
  fields.m_buySell = number({"I_BUYSELL"});
  // emplace returns the node now in the map; map nodes stay in place on later inserts, so the
  // pointer holds until the map is cleared.
  return &m_fields.emplace(tableName, fields).first->second;
}

std::string CHistoryLoader::BuildQuery(const CHistoryRequest& request) {
  const Fields* fields = ResolveFields(request.m_table);
  // Without the instrument's field the query would ask for every row.
  if (fields == nullptr || fields->m_name < 0) return {};
  // Flagged fields go into the frame in this array's order, not in flag-bit order: kVolume (0x008)
  // follows kMin (0x080).
  const std::pair<uint32_t, int32_t> wanted[] = {
      {CHistoryRequest::kAsk, fields->m_ask},         {CHistoryRequest::kBid, fields->m_bid},
      {CHistoryRequest::kLast, fields->m_last},       {CHistoryRequest::kOpen, fields->m_open},
      {CHistoryRequest::kClose, fields->m_close},     {CHistoryRequest::kMax, fields->m_max},
      {CHistoryRequest::kMin, fields->m_min},         {CHistoryRequest::kVolume, fields->m_volume},
      {CHistoryRequest::kYield, fields->m_yield},     {CHistoryRequest::kBuySell, fields->m_buySell}};
  try {
    KvComm2::CMessageBuilder builder(128);
    // The frame holds the type, the table after GS, the id after US, then after RS the wanted
    // field numbers: "0" first (the key that ParseReply reads as field 0), the date, the time and
    // each flagged field. The condition part after GS names the instrument field and "=" with the
    // instrument.
    builder.AppendFS(kQueryType)
        .AppendGSString(request.m_table)
        .AppendUSInt(static_cast<int32_t>(request.m_id), false)
        .AppendRS("0")
        .AppendRSInt(fields->m_date)
        .AppendRSInt(fields->m_time);
    for (const auto& [flag, field] : wanted)
      if ((request.m_fields & flag) != 0) builder.AppendRSInt(field);
    builder.AppendGS(nullptr).AppendRSInt(fields->m_name).AppendUSString("=" + request.m_instrument);
    // The UTC start is turned into the local date and time; the date is compared with "=" and the
    // time with "]".
    if (request.m_fromTime != 0) {
      std::tm local{};
      // A conversion that reports non-zero refuses the whole request rather than sending it
      // without its time condition.
      if (m_zone.ToLocal(request.m_fromTime, local) != 0) return {};
      // std::tm counts months from 0 and years from 1900, so tm_mon 0 becomes month 1 and 1900 is
      // added to tm_year for the full year.
      const std::string date = FormatDateText(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
      const std::string time = FormatTimeText(local.tm_hour, local.tm_min, local.tm_sec);
      builder.AppendRSInt(fields->m_date)
          .AppendUSString("=" + date)
          .AppendRSInt(fields->m_time)
          .AppendUSString("]" + time);
    }
    builder.AppendFS(nullptr);
    return builder.GetBytes();
  } catch (const Win32::CException&) {
    // A table or instrument text that would split the frame.
    return {};
  }
}

bool CHistoryLoader::Send(const CHistoryRequest& request, const std::string& query) {
  // False without a controller or when the send fails. Submit and OnOnline store this in m_sent,
  // so a query that did not go out is tried again at the next OnOnline.
  return m_controller != nullptr && m_controller->SendTableMessage(request.m_table, query, false);
}

uint32_t CHistoryLoader::Submit(CHistoryRequest request) {
  // The lock stays held through BuildQuery and Send, so a reply handled on another thread waits on
  // m_lock in OnReply until the entry is in m_pending.
  CScopedLock lock(m_lock);
  uint32_t id = ++m_counter;
  // After 0xFFFFFFFF the counter wraps to 0, and the next increment gives 1.
  if (id == 0) id = ++m_counter;  // 0 stands for refused
  request.m_id = id;
  request.m_outstanding = 0;
  const std::string query = BuildQuery(request);
  // A refused request still uses up an id.
  if (query.empty()) return 0;
  // One closing reply is awaited; OnReply counts it down.
  request.m_outstanding = 1;

  Pending pending;
  pending.m_request = request;
  const auto listener = m_listeners.find(request.m_requester);
  // An unregistered requester gets serial 0, which AddListener never hands out, so IsListening
  // refuses it and OnOnline and OnOffline never call it.
  pending.m_serial = listener != m_listeners.end() ? listener->second : 0;
  // While off-line it waits and goes out when the terminal comes on-line.
  pending.m_sent = m_online && Send(request, query);
  m_pending[id] = std::move(pending);
  return id;
}

bool CHistoryLoader::Cancel(const CHistoryListener* requester, uint32_t id) {
  CScopedLock lock(m_lock);
  // A given id is removed only when it belongs to this requester, so one listener cannot cancel
  // another's query; no OnComplete follows a cancel.
  if (id != 0) {
    const auto it = m_pending.find(id);
    if (it == m_pending.end() || it->second.m_request.m_requester != requester) return false;
    m_pending.erase(it);
    return true;
  }
  bool removed = false;
  for (auto it = m_pending.begin(); it != m_pending.end();) {
    if (it->second.m_request.m_requester == requester) {
      it = m_pending.erase(it);
      removed = true;
    } else {
      ++it;
    }
  }
  return removed;
}

bool CHistoryLoader::OnReply(const CMessage& message) {
  // Field 2 holds the request id. It must be all digits and within 1..0xFFFFFFFF, so "0", "-3",
  // "12a" or a 19-digit text return false.
  if (message.GetFieldCount() < kClosingFieldCount) return false;
  const int64_t id = StrictNumber(message.GetText(2));
  if (id <= 0 || id > std::numeric_limits<uint32_t>::max()) return false;

  CHistoryRequest request;
  {
    CScopedLock lock(m_lock);
    const auto it = m_pending.find(static_cast<uint32_t>(id));
    if (it == m_pending.end()) return false;
    // Exactly four fields make a closing reply. With m_outstanding 2, the first close leaves 1 and
    // returns true; the next finds 1, so it is the last, erases the entry and completes it.
    if (message.GetFieldCount() == kClosingFieldCount) {
      Pending& pending = it->second;
      const bool last = pending.m_request.m_outstanding <= 1;
      if (pending.m_request.m_outstanding > 0) --pending.m_request.m_outstanding;
      if (!last) return true;
      // Gone before its completion runs, so the completion may submit or
      // cancel queries freely.
      request = pending.m_request;
      m_pending.erase(it);
      lock.Unlock();
      if (request.m_requester != nullptr) request.m_requester->OnComplete(request);
      return true;
    }
    // A copy, so the parse runs unlocked, and a callback that cancels the query ends the parse
    // only through StillPending.
    request = it->second.m_request;
  }
  // Data for any other kind is not claimed.
  if (request.m_kind != CHistoryRequest::kBars && request.m_kind != CHistoryRequest::kEntries) return false;
  ParseReply(message, request);
  return true;
}

bool CHistoryLoader::AddTimeText(const char* text, uint32_t& time) const {
  SYSTEMTIME parsed{};
  if (!ParseTimeText(text, parsed)) return false;
  // Out-of-range parts return false and leave time unchanged.
  if (parsed.wHour > 23 || parsed.wMinute > 59 || parsed.wSecond > 59) return false;
  // Seconds since midnight: hour 10, minute 30 and second 15 add 37815.
  time += static_cast<uint32_t>(parsed.wHour * 3600 + parsed.wMinute * 60 + parsed.wSecond);
  return true;
}

bool CHistoryLoader::AddDateText(const char* text, uint32_t& time) {
  SYSTEMTIME parsed{};
  if (!ParseDateText(text, parsed)) return false;
  // Years before 1970 are refused because the result is unsigned UTC seconds.
  if (parsed.wDay < 1 || parsed.wDay > 31 || parsed.wMonth < 1 || parsed.wMonth > 12 || parsed.wYear < 1970)
    return false;
  std::tm midnight{};
  midnight.tm_mday = parsed.wDay;
  midnight.tm_mon = parsed.wMonth - 1;
  midnight.tm_year = parsed.wYear - 1900;
  midnight.tm_isdst = -1;
  const int64_t start = m_zone.FromTm(midnight, true);
  // A midnight before the epoch or beyond 32-bit seconds returns false, and nothing is added.
  if (start < 0 || start > std::numeric_limits<uint32_t>::max()) return false;
  time += static_cast<uint32_t>(start);
  return true;
}

template <class T>
bool CHistoryLoader::Deliver(const CHistoryRequest& request, std::vector<T>& batch) {
  // An empty batch counts as still pending without calling OnData, so a reply with no records
  // delivers nothing.
  if (batch.empty()) return true;
  CHistoryReply reply;
  reply.m_count = static_cast<uint32_t>(batch.size());
  if constexpr (std::is_same_v<T, CHistoryBar>)
    reply.m_bars = batch.data();
  else
    reply.m_entries = batch.data();
  request.m_requester->OnData(request, reply);
  // Cleared for the next records; the reserved capacity stays.
  batch.clear();
  // The requester may have cancelled the query, or gone, meanwhile.
  return StillPending(request);
}

void CHistoryLoader::ParseReply(const CMessage& message, const CHistoryRequest& request) {
  if (request.m_requester == nullptr) return;
  // The table name comes from the reply's field 1, not from the request.
  const Fields* resolved = ResolveFields(message.GetText(1));
  if (resolved == nullptr) return;
  // A copy: a nested reply may refill the cache while a callback runs.
  const Fields fields = *resolved;
  const bool bars = request.m_kind == CHistoryRequest::kBars;

  // Batches of their own, not shared ones: a nested drain inside OnData may
  // parse another reply while the requester still reads this batch.
  std::vector<CHistoryBar> barBatch;
  std::vector<CHistoryEntry> entryBatch;
  if (bars)
    barBatch.reserve(kBatchSize);
  else
    entryBatch.reserve(kBatchSize);

  // A record counts once it holds a value: a reply without any, or a GS
  // with nothing after it, delivers no record.
  Record record;
  bool open = false;
  auto close = [&]() -> bool {
    if (!open) return true;
    open = false;
    if (bars) {
      barBatch.push_back({record.m_key, record.m_time, record.m_last, record.m_open, record.m_max, record.m_min,
                          record.m_volume});
      // At 256 records the batch goes out. A false result, meaning the query was cancelled or its
      // requester is gone, stops the parse. 600 records arrive as 256, 256 and 88.
      if (barBatch.size() == kBatchSize) return Deliver(request, barBatch);
    } else {
      // For entries, the last price fills m_price.
      entryBatch.push_back(
          {record.m_key, record.m_time, record.m_last, record.m_buySell, record.m_yield, record.m_volume});
      if (entryBatch.size() == kBatchSize) return Deliver(request, entryBatch);
    }
    return true;
  };

  int32_t field = -1;
  const int end = message.GetFieldCount() - 1;
  // Reads from field 3 and stops before the last field. GS closes the current record and starts a
  // fresh one, and RS sets the field number for the next US value. Each US value is stored and the
  // number reset, so a second US without a new RS is skipped. With m_last 7, GS, RS "0", US "15",
  // RS "7", US "101.5" give key 15 and last 101.5.
  for (int i = kFirstRecordField; i < end; ++i) {
    const char separator = message.GetSeparator(i);
    if (separator == GS) {
      if (!close()) return;
      record = Record();
      field = -1;
      continue;
    }
    if (separator == RS) {
      const int64_t number = StrictNumber(message.GetText(i));
      // A field number that is not strict digits or exceeds int32_t becomes -1, so its values are
      // skipped.
      field = number >= 0 && number <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(number) : -1;
      continue;
    }
    if (separator != US || field < 0) continue;
    const char* text = message.GetText(i);
    open = true;
    if (field == 0) record.m_key = static_cast<uint32_t>(Platform::ParseUInt32(text));
    if (field == fields.m_time) AddTimeText(text, record.m_time);
    if (field == fields.m_date) AddDateText(text, record.m_time);
    if (field == fields.m_last) record.m_last = Platform::ParseDouble(text);
    if (bars) {
      if (field == fields.m_open) record.m_open = Platform::ParseDouble(text);
      if (field == fields.m_max) record.m_max = Platform::ParseDouble(text);
      if (field == fields.m_min) record.m_min = Platform::ParseDouble(text);
    } else {
      if (field == fields.m_yield) record.m_yield = Platform::ParseDouble(text);
      if (field == fields.m_buySell) record.m_buySell = Platform::ParseInt32(text);
    }
    if (field == fields.m_volume) record.m_volume = Platform::ParseUInt32(text);
    field = -1;
  }
  // The open record is closed and the remainder delivered; with no record open, nothing is called.
  if (!close()) return;
  if (bars)
    Deliver(request, barBatch);
  else
    Deliver(request, entryBatch);
}

void CHistoryLoader::OnOnline() {
  // Lookups from the previous session are dropped, because the catalog may differ.
  m_online = true;
  // The catalog may have changed since the last session.
  m_fields.clear();
  // Ids are gathered first, and each is looked up again under its own lock, since a cancel or
  // another send may have removed or sent it in between.
  std::vector<uint32_t> ids;
  {
    CScopedLock lock(m_lock);
    for (const auto& [id, pending] : m_pending)
      if (!pending.m_sent) ids.push_back(id);
  }
  std::vector<Pending> dropped;
  for (uint32_t id : ids) {
    CScopedLock lock(m_lock);
    const auto it = m_pending.find(id);
    if (it == m_pending.end() || it->second.m_sent) continue;
    const std::string query = BuildQuery(it->second.m_request);
    if (query.empty()) {
      // Its table is gone with the new catalog: the requester must not wait.
      dropped.push_back(std::move(it->second));
      m_pending.erase(it);
      continue;
    }
    it->second.m_sent = Send(it->second.m_request, query);
  }
  // Completions run after the loop with no lock held, and only for a listener still registered
  // under the same serial.
  for (const Pending& pending : dropped)
    if (IsListening(pending.m_request.m_requester, pending.m_serial))
      pending.m_request.m_requester->OnComplete(pending.m_request);
}

void CHistoryLoader::OnOffline() {
  m_online = false;
  m_fields.clear();
  // Swapped out first: a completion may submit (and so wait for the next
  // session) or cancel without touching the set being walked.
  std::map<uint32_t, Pending> pending;
  {
    CScopedLock lock(m_lock);
    // Every entry leaves, sent or not; a later reply to one of them finds no id, and OnReply
    // returns false.
    pending.swap(m_pending);
  }
  for (const auto& [id, entry] : pending)
    if (IsListening(entry.m_request.m_requester, entry.m_serial))
      entry.m_request.m_requester->OnComplete(entry.m_request);
}
