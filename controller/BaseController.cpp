#include "controller/BaseController.h"

#include <chrono>
#include <vector>

#include "KvSecureKernel/BaseSecurity.h"
#include "catalog/TableDef.h"
#include "comm/Message.h"
#include "comm/MessageBuilder.h"
#include "comm/Protocol.h"
#include "comm/StatusRecord.h"
#include "controller/ControllerClient.h"
#include "controller/ControllerDataSource.h"
#include "foundation/Exception.h"
#include "foundation/Module.h"
#include "platform/CodePage1251.h"
#include "tabledb/Row.h"
#include "tabledb/Table.h"

namespace {

// Incoming message types.
using namespace KvComm2::MessageType;

// Status codes the controller acts on.
using KvComm2::StatusCode::kLoginRequest;
using KvComm2::StatusCode::kPasswordRequest;
using KvComm2::StatusCode::kPlainPasswordRequest;
using KvComm2::StatusCode::kServerTime;
// The answer to the ping that follows the subscriptions: every snapshot has come.
constexpr int kInitialDataLoaded = KvComm2::StatusCode::kPing;

// Envelope fields: 4 tells how the body (field 5) travels.
constexpr int kEnvelopeKindField = 4;
constexpr int kEnvelopeBodyField = 5;
constexpr int kEncryptedEnvelope = KvComm2::EnvelopeKind::kEncrypted;
// An envelope inside an envelope is legal; a deep pile of them is not a
// server's message and would otherwise recurse without bound.
constexpr int kMaxEnvelopeDepth = 4;

// Events a nested drain may park during one table change; beyond that the
// producer waits as it does when the queue is full.
constexpr size_t kMaxParkedEvents = 4096;

// A number as the server writes most of them: an optional minus, digits and,
// for a double, one point. Such a text is converted here directly, giving
// what the value's own conversion gives; anything else (spaces, signs,
// exponents, trailing text, too many digits, dates) goes the general way.
bool ParsePlainNumber(const char* text, VARTYPE type, CValue& value) {
  const bool isSigned = type == VT_I4 || type == VT_I8 || type == VT_R8;
  const bool negative = text[0] == '-';
  if (negative && !isSigned) return false;
  const char* p = negative ? text + 1 : text;
  uint64_t digits = 0;
  int count = 0;
  int decimals = -1;  // digits after the point; -1 while there is none
  for (;; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      // 15 digits stay below 2^53, so the double of the digits is exact.
      if (++count > 15) return false;
      digits = digits * 10 + static_cast<uint64_t>(c - '0');
      if (decimals >= 0) ++decimals;
    } else if (c == '.' && type == VT_R8 && decimals < 0) {
      decimals = 0;
    } else if (c == '\0') {
      break;
    } else {
      return false;
    }
  }
  if (count == 0) return false;
  switch (type) {
    case VT_I4:
    case VT_UI4:
      // Nine digits fit either 32-bit type without saturating.
      if (count > 9) return false;
      value = type == VT_I4 ? CValue(static_cast<int>(negative ? -static_cast<int64_t>(digits) : digits))
                            : CValue(static_cast<unsigned int>(digits));
      return true;
    case VT_I8:
      value = CValue(static_cast<long long>(negative ? -static_cast<int64_t>(digits) : static_cast<int64_t>(digits)));
      return true;
    case VT_UI8:
      value = CValue(static_cast<unsigned long long>(digits));
      return true;
    case VT_R8: {
      // Both operands are exact doubles (10^15 at most), so the one rounding
      // of the division is the correctly rounded value the C library reads.
      static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
      double number = static_cast<double>(digits);
      if (decimals > 0) number /= kPowers[decimals];
      value = CValue(negative ? -number : number);
      return true;
    }
    default:
      return false;
  }
}

const wchar_t kEncryptedWithoutSecurity[] = L"Получено закодированное сообщение.";
const wchar_t kEnableSecurity[] = L"Для работы с системой Вам необходимо включить режим безопасности.";
const wchar_t kConnectionClosed[] = L"Соединение с сервером разорвано.";

}  // namespace

CBaseController::CBaseController() : m_lookups(this) { CValue::CreateStringPool(); }

CBaseController::~CBaseController() {
  try {
    CBaseController::Stop();
  } catch (...) {
  }
  CValue::DestroyStringPool();
}

// Data-source listener.

void CBaseController::OnTableCleared(KvDb2::CTable& table) { ConsumersClear(table); }

void CBaseController::OnRowInserted(KvDb2::CTable& table, const KvDb2::CRow& row) {
  ConsumersUpdate(table, row, row, false);
}

void CBaseController::OnRowUpdated(KvDb2::CTable& table, const KvDb2::CRow& stored, const KvDb2::CRow& old) {
  ConsumersUpdate(table, stored, old, true);
}

void CBaseController::OnRowDeleted(KvDb2::CTable& table, const KvDb2::CRow& row) { ConsumersDelete(table, row); }

// Event queue.

void CBaseController::PostEvent(std::unique_ptr<CControllerEvent> event, CEvent* stopEvent) {
  m_queue.Post(std::move(event), stopEvent);
}

std::unique_ptr<CControllerEvent> CBaseController::TakeNextEvent() {
  // Parked events came first, so they go first; then the rest of the batch.
  std::deque<std::unique_ptr<CControllerEvent>>& from = !m_parked.empty() ? m_parked : m_taken;
  if (from.empty() && m_queue.TakeAll(m_taken) == 0) return nullptr;
  std::unique_ptr<CControllerEvent> event = std::move(from.front());
  from.pop_front();
  return event;
}

bool CBaseController::HasWaitingEvents() const {
  // The queue's lock only once the batch in hand is used up.
  return !m_parked.empty() || !m_taken.empty() || m_queue.GetSize() > 0;
}

bool CBaseController::ProcessEvent() {
  if (m_dataSource && m_dataSource->IsChanging()) {
    // A nested drain under a table notification: take the event so the
    // producer keeps going, but run it only once the change is over.
    if (m_parked.size() >= kMaxParkedEvents) return false;
    if (m_taken.empty() && m_queue.TakeAll(m_taken) == 0) return false;
    m_parked.push_back(std::move(m_taken.front()));
    m_taken.pop_front();
    return HasWaitingEvents();
  }
  std::unique_ptr<CControllerEvent> event = TakeNextEvent();
  if (!event) return false;
  const bool more = HasWaitingEvents();
  // The event is deleted whatever its handler does.
  DispatchEvent(*event);
  return more;
}

void CBaseController::ProcessEvents(DWORD ms) {
  const DWORD start = GetTickCount();
  while (ProcessEvent()) {
    // Unsigned difference: a wrap of the tick counter is harmless.
    if (GetTickCount() - start > ms) break;
  }
}

DWORD CBaseController::GetTickCount() const {
  using namespace std::chrono;
  return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void CBaseController::ClearEventQueue() {
  m_queue.Clear();
  m_taken.clear();
  m_parked.clear();
}

void CBaseController::DispatchEvent(CControllerEvent& event) {
  // What an earlier connection left in the queue is stale; only its end
  // still counts, so that the consumers hear of it.
  if (event.GetConnection() != 0 && m_client && event.GetConnection() != m_client->GetConnection() &&
      event.GetKind() != CControllerEvent::kDisconnected)
    return;
  switch (event.GetKind()) {
    case CControllerEvent::kMessage:
      OnMessage(static_cast<CMessageEvent&>(event).GetMessage());
      break;
    case CControllerEvent::kLoginResult:
      OnLoginResult(static_cast<CLoginResultEvent&>(event));
      break;
    case CControllerEvent::kDisconnected:
      OnDisconnected(event);
      break;
    case CControllerEvent::kStatusText:
      OnStatusText(static_cast<CStatusTextEvent&>(event));
      break;
    case CControllerEvent::kCertificateLogin:
      OnCertificateLogin(event);
      break;
    default:
      break;
  }
}

// Start and stop.

void CBaseController::Start() {
  try {
    LoadCatalog();
    CreateDataSource();
    CreateClient();
    BuildLookups();
    CreateTables();
    CreateTransactionTables();
  } catch (const Win32::CException&) {
    throw;
  } catch (...) {
    throw Win32::CException(kStartWhere, kStartUnknown);
  }
}

void CBaseController::Stop() {
  if (m_client) {
    m_client->Disconnect();
    m_client.reset();
  }
  m_dataSource.reset();
  ClearEventQueue();
  DeleteSecurity();
}

void CBaseController::CreateDataSource() { m_dataSource = std::make_unique<CControllerDataSource>(this, this); }

void CBaseController::CreateClient() { m_client = std::make_unique<CControllerClient>(this); }

void CBaseController::BuildLookups() { m_lookups.Build(m_catalog); }

void CBaseController::CreateTables() {
  if (!m_dataSource) return;
  m_dataSource->RemoveAllTables();
  for (const KvMeta::CCatalogObject* object : m_catalog.GetRankedObjects()) {
    if (object->GetKind() != KvMeta::KindTable) continue;
    m_dataSource->CreateTableFromCatalog(static_cast<const KvMeta::CTableDef&>(*object), nullptr);
  }
}

void CBaseController::CreateTransactionTables() {
  if (!m_dataSource) return;
  std::vector<const KvMeta::CCatalogObject*> transactions;
  m_catalog.GetObjectsOfKind(KvMeta::KindTransaction, transactions);
  for (const KvMeta::CCatalogObject* object : transactions)
    m_dataSource->CreateTableFromCatalog(static_cast<const KvMeta::CTableDef&>(*object), nullptr);
}

// Incoming messages.

void CBaseController::OnMessage(CMessage& message) {
  switch (message.GetType()) {
    case kDeleteRow:
      OnDeleteRowMessage(message);
      break;
    case kInsertRow:
    case kMergeRow:
      OnRowDataMessage(message, true);
      break;
    case kUpdateRow:
      OnRowDataMessage(message, false);
      break;
    case kClearTable:
      OnClearTableMessage(message);
      break;
    case kStatus:
      OnStatus(message);
      break;
    case kTableData:
    case kTableDataMore:
      OnTableData(message);
      break;
    case kMessage203:
      OnMessage203(message);
      break;
    case kMessage220:
      OnMessage220(message);
      break;
    case kMessage224:
      OnMessage224(message);
      break;
    case kMessage230:
      OnMessage230(message);
      break;
    case kEnvelope:
      OnEnvelope(message);
      break;
    default:
      break;
  }
}

void CBaseController::OnStatus(CMessage& message) {
  // Field k exists when k + 1 < the field count.
  const int count = message.GetFieldCount();
  if (count < 3) return;
  const int code = message.GetInt(1);
  if (code == kServerTime) {
    if (count < 5) return;
    m_serverTime = Platform::Cp1251ToWide(std::string(message.GetText(3)) + " " + message.GetText(2));
    OnServerTime();
    return;
  }
  if (code == kInitialDataLoaded) {
    if (IsDataLoaded()) return;
    m_loadedConnection = m_client ? m_client->GetConnection() : 0;
    m_dataLoaded = true;
    OnInitialDataLoaded();
    return;
  }
  if (m_client && (code == kPasswordRequest || code == kPlainPasswordRequest || code == kLoginRequest)) {
    const bool secureLogin = m_client->GetLoginSettings().secure;
    if (code == kPasswordRequest && !secureLogin) {
      if (IsSecure()) {
        // Without a good encryption nothing goes out, never the password in the clear.
        const std::string password = Platform::WideToCp1251(m_client->GetServerSettings().password);
        std::string encrypted;
        if (Crypt(password, encrypted, true, nullptr) && !encrypted.empty()) m_client->LoginOnce(&encrypted);
      } else {
        m_client->LoginOnce(nullptr);
      }
    } else if (code == kPlainPasswordRequest && !secureLogin) {
      m_client->LoginOnce(nullptr);
    } else if (code == kLoginRequest) {
      if (secureLogin)
        m_client->LoginWithCertificate();
      else
        m_client->LoginOnce(nullptr);
    }
  }
  ReportStatus(std::make_unique<KvComm2::CStatusRecord>(message), &message);
}

void CBaseController::ReportStatus(std::unique_ptr<KvComm2::CStatusRecord>, const CMessage*) {}

void CBaseController::OnLoginResult(const CLoginResultEvent& event) {
  m_dataLoaded = false;
  if (event.GetResult() != 0) {
    Disconnect();
    return;
  }
  if (!m_client || m_client->GetLoginSettings().secure) return;
  SendSessionStart();
}

void CBaseController::OnCertificateLogin(const CControllerEvent&) {
  if (!m_client || !m_client->GetLoginSettings().secure) return;
  SendSessionStart();
}

void CBaseController::SendSessionStart() {
  // FS "100" GS "54" FS and the subscriptions, in one write.
  KvComm2::CMessageBuilder builder(1024);
  builder.AppendFSInt(KvComm2::MessageType::kRequest).AppendGSInt(KvComm2::RequestCode::kSessionStart).AppendFS(nullptr);
  AppendSubscriptions(builder);
  m_client->Send(builder.GetBytes(), false);
}

void CBaseController::OnDisconnected(const CControllerEvent&) { ConsumersOffline(); }

void CBaseController::OnInitialDataLoaded() { ConsumersOnline(); }

bool CBaseController::FindMessageTable(const CMessage& message, KvDb2::CTable*& table,
                                       const KvMeta::CTableDef*& definition) const {
  table = nullptr;
  definition = nullptr;
  if (!m_dataSource || message.GetFieldCount() < 3) return false;
  const char* name = message.GetText(1);
  KvDb2::CTable* found = m_dataSource->GetTable(name);
  const KvMeta::CCatalogObject* object = m_catalog.FindObject(name, KvMeta::KindTable);
  if (found == nullptr || object == nullptr) return false;
  table = found;
  definition = static_cast<const KvMeta::CTableDef*>(object);
  return true;
}

bool CBaseController::OnDeleteRowMessage(CMessage& message) {
  // FS "1" GS table GS key FS: the key must be there.
  if (!m_dataSource || message.GetFieldCount() < 4) return false;
  CControllerDataSource::CChangeScope scope(*m_dataSource);
  KvDb2::CTable* table = m_dataSource->GetTable(message.GetText(1));
  if (table == nullptr) return false;
  return m_dataSource->DeleteRowByKey(*table, message.GetInt64(2));
}

bool CBaseController::OnClearTableMessage(CMessage& message) {
  if (!m_dataSource || message.GetFieldCount() < 3) return false;
  CControllerDataSource::CChangeScope scope(*m_dataSource);
  KvDb2::CTable* table = m_dataSource->GetTable(message.GetText(1));
  if (table == nullptr) return false;
  return m_dataSource->ClearTableRows(*table);
}

bool CBaseController::OnRowDataMessage(CMessage& message, bool insertFirst) {
  if (!m_dataSource) return false;
  CControllerDataSource::CChangeScope scope(*m_dataSource);
  KvDb2::CTable* table = nullptr;
  const KvMeta::CTableDef* definition = nullptr;
  if (!FindMessageTable(message, table, definition)) return false;
  const KvMeta::CStructure& structure = definition->GetStructure();

  // Pairs of RS field number and US value; a value without a known number
  // before it is skipped, and a number without a value is forgotten.
  KvDb2::CRow row(*table);
  int column = -1;
  const int count = message.GetFieldCount();
  for (int i = 3; i < count - 1; ++i) {
    const char separator = message.GetSeparator(i);
    if (separator == RS) {
      column = FieldToColumn(structure, message.GetInt(i));
    } else if (separator == US && column >= 0) {
      SetRowField(*table, row, static_cast<size_t>(column), message.GetText(i));
      column = -1;
    }
  }

  if (message.GetType() == kMergeRow) {
    // Fills the fields the message left empty from the keyed copy's record.
    KvDb2::CTable* copy = m_dataSource->GetTable(table->GetName() + "*");
    if (copy == nullptr || copy->FindRecordId(row) == KvDb2::CTable::kNoRecord) return false;
    if (!copy->MergeStoredFields(row)) return false;
  }
  if (insertFirst) return m_dataSource->WriteRow(*table, row, false);
  return m_dataSource->WriteRowUpdateFirst(*table, row);
}

bool CBaseController::OnTableData(CMessage& message) { return OnTableChunk(message, false); }

bool CBaseController::OnTableChunk(CMessage& message, bool withKeyField) {
  if (!m_dataSource) return false;
  CControllerDataSource::CChangeScope scope(*m_dataSource);
  KvDb2::CTable* table = nullptr;
  const KvMeta::CTableDef* definition = nullptr;
  if (!FindMessageTable(message, table, definition)) return false;
  const int count = message.GetFieldCount();
  const int first = withKeyField ? 3 : 2;

  if (count > first + 1) {
    // Rows start at a GS (whose text is not read), then RS number US value pairs.
    const KvMeta::CStructure& structure = definition->GetStructure();
    std::vector<KvDb2::CRow> rows;
    rows.reserve(256);
    KvDb2::CRow row(*table);
    bool firstRow = true;
    int column = -1;
    for (int i = first; i < count - 1; ++i) {
      const char separator = message.GetSeparator(i);
      if (separator == GS) {
        if (!firstRow) {
          rows.push_back(std::move(row));
          row = KvDb2::CRow(*table);
        }
        firstRow = false;
        column = -1;
      } else if (separator == RS) {
        column = FieldToColumn(structure, message.GetInt(i));
      } else if (separator == US && column >= 0) {
        SetRowField(*table, row, static_cast<size_t>(column), message.GetText(i));
        column = -1;
      }
    }
    rows.push_back(std::move(row));
    return m_dataSource->WriteRows(*table, rows);
  }

  // Only the type, the table name (and the key field): the snapshot is complete.
  const uint32_t completed = ++m_snapshotsCompleted;
  OnSnapshotProgress(m_tablesSubscribed.load(), completed);
  ConsumersComplete(*table);
  return m_dataSource->CompleteTable(*table);
}

void CBaseController::SetRowField(const KvDb2::CTable& table, KvDb2::CRow& row, size_t column, const char* text) {
  if (column >= row.GetFieldCount() || column >= table.GetColumnCount()) return;
  const VARTYPE type = static_cast<VARTYPE>(table.GetColumnType(column));
  // Made in place: the row's field takes the new value by move.
  CValue& field = row.GetField(column);
  if (type == VT_BSTR) {
    field = CValue(text);
  } else if (text[0] == '\0') {
    field = CValue();
    field.ChangeType(VT_NULL);
  } else if (!ParsePlainNumber(text, type, field)) {
    // Read in place; the copy owns its text should the conversion leave one
    // (a type the value cannot take), so nothing points into the message.
    CValue value(text, -1, false);
    value.ChangeType(type);
    field = value;
  }
}

void CBaseController::OnEnvelope(CMessage& message) {
  if (message.GetFieldCount() < 7 || message.GetSeparator(kEnvelopeBodyField) != GS) return;
  if (m_envelopeDepth >= kMaxEnvelopeDepth) return;
  struct DepthScope {
    int& depth;
    explicit DepthScope(int& d) : depth(d) { ++depth; }
    ~DepthScope() { --depth; }
  } depth(m_envelopeDepth);

  if (message.GetInt(kEnvelopeKindField) != kEncryptedEnvelope) {
    CMessage inner(message);
    inner.StripEnvelope();
    OnMessage(inner);
    return;
  }
  if (IsSecure()) {
    std::string plain;
    if (!Crypt(message.GetText(kEnvelopeBodyField), plain, false, nullptr) || plain.empty()) return;
    const std::string frame = FS + plain + FS;
    CMessage inner(frame.data(), frame.size());
    OnMessage(inner);
    return;
  }
  Disconnect();
  ReportStatus(std::make_unique<KvComm2::CStatusRecord>(Platform::WideToCp1251(kEncryptedWithoutSecurity),
                                                        Platform::WideToCp1251(kEnableSecurity), Platform::WideToCp1251(kConnectionClosed)),
               nullptr);
}

// Security.

bool CBaseController::Crypt(const std::string& input, std::string& output, bool encrypt, std::string* information) {
  output.clear();
  if (!m_security) return false;
  std::vector<uint8_t> result;
  std::vector<uint8_t> extra;
  const auto* data = reinterpret_cast<const uint8_t*>(input.data());
  if (encrypt)
    m_security->Encrypt(data, input.size(), result, information ? &extra : nullptr);
  else
    m_security->Decrypt(data, input.size(), result, information ? &extra : nullptr);
  output.assign(result.begin(), result.end());
  if (information) information->assign(extra.begin(), extra.end());
  return true;
}

void CBaseController::CreateSecurity(const std::string& libraryName, const std::string& keyFile,
                                     const std::string& ownKeyName, const std::string& serverKeyName) {
  // The old object goes first; a constructor that throws leaves none.
  DeleteSecurity();
  m_security = std::make_unique<CBaseSecurity>(libraryName, keyFile, ownKeyName, serverKeyName);
}

void CBaseController::DeleteSecurity() { m_security.reset(); }

// Connection.

bool CBaseController::IsDataLoaded() const {
  return m_dataLoaded.load() && (!m_client || m_client->GetConnection() == m_loadedConnection);
}

bool CBaseController::Disconnect() { return m_client ? m_client->Disconnect() : false; }

bool CBaseController::IsConnected() { return m_client ? m_client->IsConnected() : false; }

void CBaseController::GetBytesReceived(KvComm2::ByteCounts& counts) const {
  counts = m_client ? m_client->GetCounters() : KvComm2::ByteCounts{};
}

std::string CBaseController::GetUserName() const {
  return m_client ? Platform::WideToCp1251(m_client->GetServerSettings().user) : std::string();
}

// Look-ups.

const CValue& CBaseController::GetLookupText(const std::string& dictionary, const CValue& key) const {
  return m_lookups.GetText(m_lookups.Find(dictionary), key);
}

const CValue& CBaseController::GetLookupKey(const std::string& dictionary, const CValue& text) const {
  return m_lookups.GetKey(m_lookups.Find(dictionary), text);
}

int CBaseController::FieldToColumn(const KvMeta::CStructure& structure, int32_t fieldNum) const {
  return structure.GetFieldIndexByNum(fieldNum);
}

const std::wstring& CBaseController::GetProgramDir() {
  if (m_programDir.empty()) {
    m_programDir = Win32::GetModuleDirectory();
    while (!m_programDir.empty() && (m_programDir.back() == L'/' || m_programDir.back() == L'\\'))
      m_programDir.pop_back();
  }
  return m_programDir;
}

const std::wstring& CBaseController::GetProgramVersion() {
  if (m_programVersion.empty()) m_programVersion = Win32::GetModuleVersionString();
  return m_programVersion;
}
