// The controller's outgoing table messages: the subscription batch after the
// login, record messages and the choice of envelope.

#include <algorithm>
#include <functional>
#include <vector>

#include "catalog/TableDef.h"
#include "comm/MessageBuilder.h"
#include "comm/Protocol.h"
#include "controller/BaseController.h"
#include "controller/ControllerClient.h"
#include "controller/ControllerDataSource.h"
#include "foundation/Exception.h"
#include "platform/CodePage1251.h"
#include "platform/NumberText.h"
#include "tabledb/Column.h"
#include "tabledb/Row.h"

namespace {

// The subscription code of each catalog table type below 37; 0: not subscribed.
constexpr uint32_t kRows = KvComm2::MessageType::kSubscribe;
// Code 0 means the table type is not subscribed; the two non-zero codes choose whether a table is
// subscribed by rows or by name.
constexpr uint32_t kByName = KvComm2::MessageType::kSubscribeByName;
// Indexed by catalog table type, one entry per type below kSubscriptionTypes: for example, type 1
// maps to kByName, type 4 to kRows and type 3 to 0.
constexpr uint32_t kSubscriptionCodes[CBaseController::kSubscriptionTypes] = {
    0,     kByName, kByName, 0,     kRows, kRows, 0,     0,     0,     kRows,  // 0-9
    kRows, kRows,   kRows,   kRows, kRows, kRows, kRows, kRows, kRows, kRows,  // 10-19
    kRows, 0,       0,       0,     0,     kRows, 0,     0,     0,     kRows,  // 20-29
    0,     kRows,   0,       0,     kRows, kRows, kRows,                      // 30-36
};
// FS "100" GS "50" US "00:00:00" FS: the ping after the subscriptions.
constexpr char kPingTime[] = "00:00:00";

constexpr wchar_t kTavoWhere[] = L"CreateTavoMsg";
constexpr wchar_t kRowIsNull[] = L"Row is NULL";

// The structure of the table, else the transaction, of that name.
const KvMeta::CTableDef* FindRecordObject(const KvMeta::CCatalog& catalog, const std::string& name) {
  // Tables are searched first, so a name that is both a table and a transaction resolves to the
  // table.
  const KvMeta::CCatalogObject* object = catalog.FindObject(name, KvMeta::KindTable);
  if (object == nullptr) object = catalog.FindObject(name, KvMeta::KindTransaction);
  return static_cast<const KvMeta::CTableDef*>(object);
}

}  // namespace

uint32_t CBaseController::GetSubscriptionCode(int32_t tableType) const {
  // A negative or too large type gives 0, the same as an unsubscribed type; for example, type 40
  // gives 0.
  if (tableType < 0 || tableType >= kSubscriptionTypes) return 0;
  return kSubscriptionCodes[tableType];
}

void CBaseController::ForEachSubscription(const std::function<void(const KvMeta::CTableDef&, uint32_t)>& visit) {
  // The snapshots start from empty tables.
  if (m_dataSource) m_dataSource->ClearAllTables();
  // The flags and counters are reset before the walk, so the progress always counts this batch
  // only, even when the walk visits nothing.
  m_dataLoaded = false;
  m_tablesSubscribed = 0;
  m_snapshotsCompleted = 0;
  for (const KvMeta::CCatalogObject* object : GetCatalog().GetRankedObjects()) {
    if (object->GetKind() != KvMeta::KindTable) continue;
    const auto& table = static_cast<const KvMeta::CTableDef&>(*object);
    if (table.GetType() >= kSubscriptionTypes) continue;
    const uint32_t code = GetSubscriptionCode(table.GetType());
    if (code == 0) continue;
    // The count grows only for tables that are actually visited: a type-3 table never counts.
    ++m_tablesSubscribed;
    visit(table, code);
  }
}

void CBaseController::AppendSubscriptions(KvComm2::CMessageBuilder& builder) {
  const std::string user = GetUserName();
  ForEachSubscription([&](const KvMeta::CTableDef& table, uint32_t code) {
    // An addressed table's request goes inside a plain envelope head that carries the user name;
    // FormatSubscriptions writes the same layout as text.
    if (table.IsAddressed()) {
      AppendEnvelopeHead(builder, user, KvComm2::WireText<KvComm2::EnvelopeKind::kPlain>());
      builder.AppendInt(static_cast<int32_t>(code), false);
    } else {
      builder.AppendFSInt(static_cast<int32_t>(code), false);
    }
    builder.AppendGSString(table.GetId()).AppendFS(nullptr);
  });
  // One ping request closes the batch, after every subscription.
  builder.AppendFSInt(KvComm2::MessageType::kRequest).AppendGSInt(KvComm2::RequestCode::kPing);
  builder.AppendUS(kPingTime).AppendFS(nullptr);
}

// It goes through ForEachSubscription as well, so producing this text also empties the tables and
// resets the progress. For example, an unaddressed table "T" with code c adds "<FS>c<GS>T<FS>".
void CBaseController::FormatSubscriptions(std::string& text) {
  const std::string user = GetUserName();
  ForEachSubscription([&](const KvMeta::CTableDef& table, uint32_t code) {
    if (table.IsAddressed())
      text += "<FS>" + Platform::FormatInt32(KvComm2::MessageType::kEnvelope) + "<GS>kv<US>" + user + "." + user +
              ".kv<US>1<GS>" + Platform::FormatInt32(KvComm2::EnvelopeKind::kPlain) + "<GS>";
    else
      text += "<FS>";
    text += Platform::FormatInt32(static_cast<int32_t>(code)) + "<GS>" + table.GetId() + "<FS>";
  });
  text += "<FS>" + Platform::FormatInt32(KvComm2::MessageType::kRequest) + "<GS>" +
          Platform::FormatInt32(KvComm2::RequestCode::kPing) + "<US>" + kPingTime + "<FS>";
}

void CBaseController::CreateTavoMsg(std::string& output, const char* opcode, const std::string& tableName,
                                    uint64_t key, const KvDb2::CRow* row) const {
  const KvMeta::CTableDef* object = FindRecordObject(GetCatalog(), tableName);
  if (object == nullptr)
    throw Win32::CException(kTavoWhere, L"Unknown table " + Platform::Cp1251ToWide(tableName));
  // kNoKey marks an insert, so a real key of all ones cannot be sent.
  const bool hasKey = key != kNoKey;
  if (!hasKey && row == nullptr) throw Win32::CException(kTavoWhere, kRowIsNull);

  // The buffer reserves 64 bytes per field, or two fields' worth for a delete without a row.
  KvComm2::CMessageBuilder builder((row != nullptr ? row->GetFieldCount() : 2) * 64);
  builder.AppendFS(opcode).AppendGSString(tableName).AppendUS(nullptr);
  if (hasKey) {
    builder.AppendString(Platform::FormatUInt64(key));
    // A key without a row is a delete: the message ends right after the key.
    if (row == nullptr) {
      builder.AppendFS(nullptr);
      output = builder.GetBytes();
      return;
    }
    // With both a key, such as 42, and a row, the key is written again as field "0"; the loop then
    // starts at column 1, so column 0 is not sent twice.
    builder.AppendRS("0").AppendUSString(Platform::FormatUInt64(key));
  }
  const KvMeta::CStructure& structure = object->GetStructure();
  // The smaller of the row's and the structure's field counts bounds the loop, so neither is
  // indexed past its end.
  const size_t fields = std::min(row->GetFieldCount(), static_cast<size_t>(structure.GetFieldCount()));
  for (size_t i = hasKey ? 1 : 0; i < fields; ++i) {
    const CValue& value = row->GetField(i);
    // Empty fields are left out, so only set values travel.
    if (value.IsEmpty()) continue;
    // Each value is tagged with its catalog field number, not with its column index.
    builder.AppendRSInt(structure.GetField(static_cast<int>(i)).GetNum(), false);
    builder.AppendUS(value.ToText());
  }
  builder.AppendFS(nullptr);
  output = builder.GetBytes();
}

bool CBaseController::SendTableMessage(const std::string& tableName, const std::string& message, bool envelope) {
  // The client must exist and be logged in, or nothing is sent.
  if (!m_client || !m_client->IsLoggedIn()) {
    // Nothing went out, so the request must not look as if it had.
    OnSendOffline();
    return false;
  }
  // A caller's true is never lowered. A false is raised for every transaction and for addressed
  // tables, and kept for unknown names.
  if (!envelope) {
    const KvMeta::CCatalogObject* object = GetCatalog().FindObject(tableName);
    if (object != nullptr && object->GetKind() == KvMeta::KindTransaction)
      envelope = true;
    else if (object != nullptr && object->GetKind() == KvMeta::KindTable)
      envelope = static_cast<const KvMeta::CTableDef*>(object)->IsAddressed();
  }
  return m_client->Send(message, envelope);
}

void CBaseController::FillRowDefaults(const std::string& tableName, KvDb2::CRow& row) const {
  const KvMeta::CTableDef* object = FindRecordObject(GetCatalog(), tableName);
  // An unknown name leaves the row untouched.
  if (object == nullptr) return;
  const KvMeta::CStructure& structure = object->GetStructure();
  const size_t fields = std::min(row.GetFieldCount(), static_cast<size_t>(structure.GetFieldCount()));
  for (size_t i = 0; i < fields; ++i) {
    const KvMeta::CField& field = structure.GetField(static_cast<int>(i));
    // Only empty fields that have a default are filled, so values already set are kept.
    if (!field.HasDefault() || !row.GetField(i).IsEmpty()) continue;
    CValue value(field.GetDefault().c_str());
    // The default text is converted to the type of the field's column before it is stored.
    value.ChangeType(static_cast<VARTYPE>(KvDb2::GetColumnTypeByFieldType(field.GetFieldType())));
    row.SetField(i, value);
  }
}
