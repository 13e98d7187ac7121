/*
 * Keeps one record per distinct (table, field, value) condition, with hold counts per holder, and
 * turns a condition's first hold and last release into open and close messages sent through the
 * controller. Subscribe and Unsubscribe find a condition by linear search. Open sends the
 * condition request and, once that has gone out, the table open; the close helpers mirror them.
 * m_openTables records which tables the server was told to open. The quotes helpers map each
 * market to its quotes table through the controller's catalog and hold every instrument key under
 * the registry's own address, so releasing that address leaves other holders' conditions in place.
 */
#include "controller/SubscriptionRegistry.h"

#include <algorithm>
#include <vector>

#include "catalog/CatalogObject.h"
#include "comm/MessageBuilder.h"
#include "controller/BaseController.h"
#include "controller/ControllerDataSource.h"
#include "foundation/Exception.h"
#include "platform/CodePage1251.h"
#include "platform/NumberText.h"
#include "tabledb/Table.h"

namespace {

// Holders whose count reaches zero are erased, so only positive counts are summed; holds {A: 2,
// null: 1} give 3.
int32_t Total(const std::map<const void*, int32_t>& holds) {
  int32_t total = 0;
  for (const auto& [holder, count] : holds) total += count;
  return total;
}

}  // namespace

CSubscriptionRegistry::CSubscriptionRegistry(CBaseController* controller) : m_controller(controller) {}

CSubscriptionRegistry::~CSubscriptionRegistry() = default;

// The pointer points into m_conditions and is invalid after the next push_back or erase, so
// callers use it before changing the vector.
CSubscriptionRegistry::Condition* CSubscriptionRegistry::Find(const std::wstring& table, uint32_t field,
                                                              const CValue& value) {
  for (Condition& condition : m_conditions)
    if (condition.m_table == table && condition.m_field == field && condition.m_value == value) return &condition;
  return nullptr;
}

// The non-const search changes nothing, so the const overload can reuse it.
const CSubscriptionRegistry::Condition* CSubscriptionRegistry::Find(const std::wstring& table, uint32_t field,
                                                                    const CValue& value) const {
  return const_cast<CSubscriptionRegistry*>(this)->Find(table, field, value);
}

bool CSubscriptionRegistry::HasConditions(const std::wstring& table) const {
  return std::any_of(m_conditions.begin(), m_conditions.end(),
                     [&](const Condition& condition) { return condition.m_table == table; });
}

int32_t CSubscriptionRegistry::GetCount(const std::wstring& table, uint32_t field, const CValue& value) const {
  const Condition* condition = Find(table, field, value);
  return condition == nullptr ? 0 : Total(condition->m_holds);
}

// Without a controller nothing goes out and false comes back, which leaves m_sent false and the
// table unrecorded.
bool CSubscriptionRegistry::Send(const std::wstring& table, const std::string& message) {
  if (m_controller == nullptr) return false;
  return m_controller->SendTableMessage(Platform::WideToCp1251(table), message, false);
}

void CSubscriptionRegistry::Open(Condition& condition) {
  // A condition that already went out skips straight to the table step.
  if (!condition.m_sent) {
    std::string message;
    try {
      KvComm2::CMessageBuilder builder(128);
      builder.AppendFS(kOpenCondition)
          .AppendGSString(Platform::WideToCp1251(condition.m_table))
          .AppendUS("0")
          .AppendUSInt(static_cast<int32_t>(condition.m_requestId), false)
          .AppendUS("OR")
          .AppendGS("=")
          .AppendRSInt(static_cast<int32_t>(condition.m_field), false)
          .AppendUS(condition.m_value.ToText())
          .AppendFS(nullptr);
      message = builder.GetBytes();
    } catch (const Win32::CException&) {
      // A value that would split the frame cannot be asked for; the hold is
      // kept so the holder's release still balances.
      return;
    }
    // A failed send leaves m_sent false, so the next Subscribe of the same condition builds and
    // sends the request again.
    condition.m_sent = Send(condition.m_table, message);
  }
  // A table is opened for a condition the server knows.
  if (!condition.m_sent) return;
  // A second condition on an already open table sends only its own request.
  if (std::find(m_openTables.begin(), m_openTables.end(), condition.m_table) != m_openTables.end()) return;
  KvComm2::CMessageBuilder builder(128);
  builder.AppendFS(kOpenTable).AppendGSString(Platform::WideToCp1251(condition.m_table)).AppendFS(nullptr);
  // The table is recorded only when its open went out; otherwise a later Open tries again.
  if (Send(condition.m_table, builder.GetBytes())) m_openTables.push_back(condition.m_table);
}

// Returns false both for a condition the server never got and for a close that did not go out;
// callers ignore the result.
bool CSubscriptionRegistry::SendCloseCondition(const Condition& condition) {
  if (!condition.m_sent) return false;
  KvComm2::CMessageBuilder builder(128);
  builder.AppendFS(kCloseCondition)
      .AppendGSString(Platform::WideToCp1251(condition.m_table))
      .AppendUSInt(static_cast<int32_t>(condition.m_requestId), false)
      .AppendFS(nullptr);
  return Send(condition.m_table, builder.GetBytes());
}

bool CSubscriptionRegistry::SendCloseTable(const std::wstring& table) {
  // Only a table whose open went out gets a close.
  const auto open = std::find(m_openTables.begin(), m_openTables.end(), table);
  if (open == m_openTables.end()) return false;
  // Closed either way: a close that did not go out means the connection is
  // gone, and the server forgets the table with it.
  m_openTables.erase(open);
  KvComm2::CMessageBuilder builder(128);
  builder.AppendFS(kCloseTable).AppendGSString(Platform::WideToCp1251(table)).AppendFS(nullptr);
  return Send(table, builder.GetBytes());
}

uint32_t CSubscriptionRegistry::Subscribe(const std::wstring& table, uint32_t field, const CValue& value,
                                          const void* holder) {
  if (Condition* condition = Find(table, field, value)) {
    // operator[] starts an unseen holder at 0, so another holder's first hold makes its count 1.
    ++condition->m_holds[holder];
    // One that could not go out before is asked for again.
    Open(*condition);
    return condition->m_requestId;
  }
  Condition condition;
  // Ids start at 1 and rise by one for each new condition, including one later dropped, so an id
  // is not handed out twice until the counter wraps.
  condition.m_requestId = ++m_counter;
  condition.m_table = table;
  condition.m_field = field;
  condition.m_value = value;
  condition.m_holds[holder] = 1;
  m_conditions.push_back(std::move(condition));
  const uint32_t id = m_conditions.back().m_requestId;
  // Open works on the stored element, so the m_sent it sets stays with the condition.
  Open(m_conditions.back());
  return id;
}

bool CSubscriptionRegistry::Unsubscribe(const std::wstring& table, uint32_t field, const CValue& value,
                                        const void* holder) {
  Condition* condition = Find(table, field, value);
  if (condition == nullptr) return false;
  const auto hold = condition->m_holds.find(holder);
  if (hold == condition->m_holds.end()) return false;
  // Removing a holder at zero keeps every remaining count positive, so an empty map means no
  // holder is left.
  if (--hold->second == 0) condition->m_holds.erase(hold);
  if (!condition->m_holds.empty()) return true;

  // The close is sent before the erase because it reads the condition. The erase index is the
  // pointer's offset into the vector's data.
  SendCloseCondition(*condition);
  m_conditions.erase(m_conditions.begin() + (condition - m_conditions.data()));
  // The table is closed only after its last condition is gone.
  if (!HasConditions(table)) SendCloseTable(table);
  return true;
}

bool CSubscriptionRegistry::UnsubscribeTable(const std::wstring& table, const void* holder) {
  bool held = false;
  for (Condition& condition : m_conditions) {
    if (condition.m_table != table) continue;
    // The erase is written first, so it still runs for every condition of the table after held is
    // already true.
    held = condition.m_holds.erase(holder) != 0 || held;
  }
  if (!held) return false;

  // Conditions left with no holder are moved out before any message goes out, so HasConditions
  // sees only the conditions that stay. Conditions other holders still hold are kept.
  std::vector<Condition> closing;
  std::vector<Condition> kept;
  for (Condition& condition : m_conditions)
    (condition.m_table == table && condition.m_holds.empty() ? closing : kept).push_back(std::move(condition));
  m_conditions = std::move(kept);
  // The whole table goes: it is closed first, then its conditions.
  if (!HasConditions(table)) SendCloseTable(table);
  // Each removed condition is dropped from the registry whether or not its close goes out.
  for (const Condition& condition : closing) SendCloseCondition(condition);
  return true;
}

// The request-id counter is not reset, so ids after a reconnect continue from the last one.
void CSubscriptionRegistry::Clear() {
  m_conditions.clear();
  m_openTables.clear();
}

std::string CSubscriptionRegistry::FindQuotesTable(const std::wstring& market) const {
  if (m_controller == nullptr) return {};
  std::vector<const KvMeta::CCatalogObject*> tables;
  const std::string parent = Platform::WideToCp1251(market);
  // The market code, converted to code page 1251, is the catalog parent. When several quotes
  // tables match, the first one listed is taken.
  m_controller->GetCatalog().GetObjects(KvMeta::KindTable, kQuotesTableType, parent.c_str(), tables);
  return tables.empty() ? std::string() : tables.front()->GetId();
}

void CSubscriptionRegistry::SubscribeQuotes(const CInstrumentMap& instruments) {
  if (m_controller == nullptr) return;
  std::vector<std::pair<std::string, const std::map<std::wstring, std::wstring>*>> markets;
  for (const auto& [market, keys] : instruments) {
    const std::string table = FindQuotesTable(market);
    // A market without a quotes table is skipped entirely.
    if (table.empty()) continue;
    markets.emplace_back(table, &keys);
    CControllerDataSource* source = m_controller->GetDataSource();
    // The stored copy of each found table is asked to clear, even while offline.
    if (KvDb2::CTable* stored = source != nullptr ? source->GetTable(table) : nullptr) stored->RequestClear();
  }
  // Offline, only the clearing happens and no hold is taken, so a later call after connecting
  // subscribes.
  if (!m_controller->IsConnected()) return;
  for (const auto& [table, keys] : markets) {
    const std::wstring wideTable = Platform::Cp1251ToWide(table);
    for (const auto& [key, name] : *keys) {
      const std::string keyText = Platform::WideToCp1251(key);
      // The registry's own address is the holder that UnsubscribeQuotes releases.
      Subscribe(wideTable, 1, CValue(keyText.c_str()), this);
      try {
        KvComm2::CMessageBuilder builder(128);
        // Besides the condition, a current-rows request for the key is sent directly through the
        // controller, and its result is not checked.
        builder.AppendFS(kCurrentRows)
            .AppendGSString(table)
            .AppendUS("0")
            .AppendGS(nullptr)
            .AppendRS("1")
            .AppendUSString("=" + keyText)
            .AppendFS(nullptr);
        m_controller->SendTableMessage(table, builder.GetBytes(), false);
      } catch (const Win32::CException&) {
        // A key that would split the frame is not asked for.
      }
    }
  }
}

void CSubscriptionRegistry::UnsubscribeQuotes(const CInstrumentMap& instruments, bool clearTables) {
  if (m_controller == nullptr) return;
  for (const auto& [market, keys] : instruments) {
    const std::string table = FindQuotesTable(market);
    if (table.empty()) continue;
    // Only the registry's own holds are released, so conditions other holders keep on the same
    // table survive and the table stays open.
    UnsubscribeTable(Platform::Cp1251ToWide(table), this);
    // The stored copy is cleared only when the caller asks for it.
    if (!clearTables) continue;
    CControllerDataSource* source = m_controller->GetDataSource();
    if (KvDb2::CTable* stored = source != nullptr ? source->GetTable(table) : nullptr) stored->RequestClear();
  }
}
