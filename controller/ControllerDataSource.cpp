/*
 * Adapts the table database's data source to the controller. Requests from views to insert, update
 * or delete write nothing locally. Instead they build a record message, keyed by the row's first
 * field, and send it through the controller. Changes from the server are applied inside a
 * CChangeScope, so IsChanging holds while views and consumers are told. Catalog tables take their
 * columns from the catalog structure and are opened and announced; name-keyed ones also get a
 * keyed clone.
 */
#include "controller/ControllerDataSource.h"

#include "catalog/TableDef.h"
#include "comm/Protocol.h"
#include "controller/BaseController.h"
#include "platform/NumberText.h"
#include "tabledb/Column.h"
#include "tabledb/Table.h"

namespace {

constexpr const char* kInsertOpcode = KvComm2::WireText<KvComm2::MessageType::kInsertRow>();
constexpr const char* kUpdateOpcode = KvComm2::WireText<KvComm2::MessageType::kUpdateRow>();
constexpr const char* kDeleteOpcode = KvComm2::WireText<KvComm2::MessageType::kDeleteRow>();

// Tables of this catalog type are made without stored data.
constexpr int32_t kNonStoringTableType = KvComm2::TableType::kOrderBook;

// A table stores data only when its field 0 maps to a column type that counts as a key type.
bool IsKeyFieldType(int32_t fieldType) {
  return KvDb2::IsKeyType(KvDb2::GetColumnTypeByFieldType(fieldType));
}

}  // namespace

CControllerDataSource::CControllerDataSource(CBaseController* controller, KvDb2::CDataSourceListener* listener)
    : KvDb2::CDataSource(listener), m_controller(controller) {}

CControllerDataSource::~CControllerDataSource() = default;

bool CControllerDataSource::Open() {
  NotifyOpened();
  return true;
}

bool CControllerDataSource::Close() {
  RemoveAllTables();
  NotifyClosed();
  return true;
}

bool CControllerDataSource::ClearTable(KvDb2::CTable& table) {
  CChangeScope scope(*this);
  return ApplyClear(table);
}

bool CControllerDataSource::InsertRow(KvDb2::CTable& table, const KvDb2::CRow& row) {
  std::string message;
  // An insert has no key yet, so the whole row goes as the body.
  m_controller->CreateTavoMsg(message, kInsertOpcode, table.GetName(), CBaseController::kNoKey, &row);
  return m_controller->SendTableMessage(table.GetName(), message, true);
}

bool CControllerDataSource::UpdateRow(KvDb2::CTable& table, const KvDb2::CRow& row) {
  // Update and delete use field 0 as the key; an empty row sends nothing and returns false.
  if (row.GetFieldCount() == 0) return false;
  std::string message;
  m_controller->CreateTavoMsg(message, kUpdateOpcode, table.GetName(), row.GetField(0).ToUInt64(), &row);
  return m_controller->SendTableMessage(table.GetName(), message, true);
}

bool CControllerDataSource::DeleteRow(KvDb2::CTable& table, const KvDb2::CRow& row) {
  if (row.GetFieldCount() == 0) return false;
  std::string message;
  // A delete carries only the key, with no row body.
  m_controller->CreateTavoMsg(message, kDeleteOpcode, table.GetName(), row.GetField(0).ToUInt64(), nullptr);
  return m_controller->SendTableMessage(table.GetName(), message, true);
}

bool CControllerDataSource::WriteRow(KvDb2::CTable& table, const KvDb2::CRow& row, bool insertOnly) {
  CChangeScope scope(*this);
  // The first flag is false, as for any single row; insertOnly chooses ApplyInsert over
  // ApplyWrite.
  if (insertOnly) return ApplyInsert(table, row, false, true);
  return ApplyWrite(table, row, false, true);
}

bool CControllerDataSource::WriteRowUpdateFirst(KvDb2::CTable& table, const KvDb2::CRow& row) {
  CChangeScope scope(*this);
  return ApplyWrite(table, row, false, false);
}

bool CControllerDataSource::DeleteRowByKey(KvDb2::CTable& table, int64_t key) {
  CChangeScope scope(*this);
  // Keys are 64-bit on the wire and in the row sets.
  KvDb2::CRow row(1);
  row.SetField(0, CValue(static_cast<long long>(key)));
  return ApplyDelete(table, row, false, true);
}

bool CControllerDataSource::ClearTableRows(KvDb2::CTable& table) {
  CChangeScope scope(*this);
  return ApplyClear(table);
}

bool CControllerDataSource::WriteRows(KvDb2::CTable& table, const std::vector<KvDb2::CRow>& rows) {
  CChangeScope scope(*this);
  // A chunk of 500 rows writes each one with the batch flag set, while a single row is told to the
  // views as WriteRow would.
  const bool batch = rows.size() >= 2;
  bool all = true;
  // The Apply call is evaluated before the && so that a failed row does not skip the rest; the
  // result is false if any row failed.
  for (const KvDb2::CRow& row : rows) all = ApplyWrite(table, row, batch, true) && all;
  return all;
}

bool CControllerDataSource::DeleteRows(KvDb2::CTable& table, const std::vector<KvDb2::CRow>& rows) {
  CChangeScope scope(*this);
  bool all = true;
  for (const KvDb2::CRow& row : rows) all = ApplyDelete(table, row, false, true) && all;
  return all;
}

bool CControllerDataSource::CompleteTable(KvDb2::CTable& table) {
  CChangeScope scope(*this);
  return RefreshTable(table);
}

KvDb2::CTable* CControllerDataSource::CreateTableFromCatalog(const KvMeta::CTableDef& object,
                                                             const std::string* name) {
  const KvMeta::CStructure& structure = object.GetStructure();
  // A table without columns could never open nor hold a row.
  if (structure.GetFieldCount() == 0) return nullptr;
  CChangeScope scope(*this);
  const bool isTable = object.GetKind() == KvMeta::KindTable;
  const bool keyedByName = isTable && KvComm2::TableType::IsNameKeyed(object.GetType());
  // A table of the non-storing type, a name-keyed table, a transaction, or a table whose field 0
  // is not of a key type is made without stored data.
  const bool storesData = !keyedByName && isTable && object.GetType() != kNonStoringTableType &&
                          IsKeyFieldType(structure.GetField(0).GetFieldType());

  std::vector<KvDb2::CColumn> columns;
  columns.reserve(static_cast<size_t>(structure.GetFieldCount()));
  for (int position = 0; position < structure.GetFieldCount(); ++position) {
    const KvMeta::CField& field = structure.GetField(position);
    std::string columnName = field.GetDisplayName();
    // A field without a display name is named by its position; the fourth field becomes "3".
    if (columnName.empty()) columnName = Platform::FormatInt32(position);
    // A linked field gets the look-up registry's number for the linked name; an unlinked field
    // gets 0.
    const int32_t dictionary =
        field.GetLinked().empty() ? 0 : static_cast<int32_t>(m_controller->GetLookupRegistry().Find(field.GetLinked()));
    columns.emplace_back(static_cast<uint32_t>(position), columnName,
                         KvDb2::GetColumnTypeByFieldType(field.GetFieldType()), field.GetId(),
                         static_cast<uint32_t>(field.GetLength()), field.GetTitle(), dictionary, field.IsVisible(),
                         static_cast<uint32_t>(field.GetViewWidth()), false, false);
  }

  // The given name is used when one is passed, else the catalog id.
  KvDb2::CTable* table = CreateTable(name != nullptr ? *name : object.GetId(), columns, false, false, storesData);
  table->Open();
  NotifyTableCreated(*table);
  if (keyedByName) {
    int32_t keyColumn = -1;
    // I_NAME is searched first, then I_SHORTNAME; the first column found becomes the key column.
    for (const char* wanted : {kNameColumn, kShortNameColumn}) {
      for (size_t c = 0; c < columns.size() && keyColumn < 0; ++c)
        if (columns[c].GetName() == wanted) keyColumn = static_cast<int32_t>(c);
      if (keyColumn >= 0) break;
    }
    // A one-column table has no column 1: its copy is keyed over column 0.
    if (keyColumn < 0) keyColumn = columns.size() > 1 ? 1 : 0;
    CloneTable(*table, keyColumn);
  }
  return table;
}

bool CControllerDataSource::RemoveTable(KvDb2::CTable* table) {
  CChangeScope scope(*this);
  return removeTable(table);
}

bool CControllerDataSource::RemoveAllTables() {
  CChangeScope scope(*this);
  return KvDb2::CDataSource::RemoveAllTables();
}

bool CControllerDataSource::ClearAllTables() {
  CChangeScope scope(*this);
  bool all = true;
  // Each table is cleared even when an earlier one failed; the result is false if any failed.
  for (KvDb2::CTable* table : EnumTables()) all = ApplyClear(*table) && all;
  return all;
}
