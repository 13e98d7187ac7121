// The lists the order entry and the instrument dialogs choose from, read from
// the server tables through short-lived filtered views of them.

#include <vector>

#include "controller/AppController.h"
#include "controller/ComboSink.h"
#include "controller/ControllerDataSource.h"
#include "controller/WindowTextSource.h"
#include "catalog/Catalog.h"
#include "catalog/TableDef.h"
#include "comm/Protocol.h"
#include "foundation/Exception.h"
#include "platform/CodePage1251.h"
#include "tabledb/Row.h"
#include "tabledb/Table.h"
#include "tabledb/TableFilter.h"
#include "tabledb/TableRepresentation.h"

namespace {

constexpr char kClientsTable[] = "CLIENTS";
constexpr char kUsersTable[] = "USERS";
// The dictionary whose code and name pairs FillMarketCombo lists.
constexpr const char* kMarketsLookup = KvMeta::CCatalog::kMarketsDictionary;
// Catalog type of a market's instruments table.
constexpr int32_t kInstrumentsTableType = KvComm2::TableType::kInstruments;

// Reads the named field with an empty value as the fallback. An empty value gives an empty string;
// any other value's text is converted from code page 1251.
std::wstring TextOf(const KvDb2::CTable& table, const KvDb2::CRow& row, const char* acronym) {
  const CValue value = row.GetFieldOr(table, acronym, CValue());
  return value.IsEmpty() ? std::wstring() : Platform::Cp1251ToWide(value.ToText());
}

// As TextOf, but numeric: an empty or absent field gives 0, so it cannot be told from a stored
// zero.
uint32_t NumberOf(const KvDb2::CTable& table, const KvDb2::CRow& row, const char* acronym) {
  const CValue value = row.GetFieldOr(table, acronym, CValue());
  return value.IsEmpty() ? 0 : value.ToUInt32();
}

}  // namespace

// Splits a combo item back into its parts at the first separator, the reverse of how
// FillAccountCombo builds the item text. For "A1" + separator + "B2" it gives account "A1" and
// brokerRef "B2". Text with no separator is all account, with an empty brokerRef. Empty text
// clears both and returns false.
bool SplitAccountText(const std::wstring& text, std::wstring& account, std::wstring& brokerRef) {
  account.clear();
  brokerRef.clear();
  if (text.empty()) return false;
  const size_t separator = text.find(kAccountSeparator);
  if (separator == std::wstring::npos) {
    account = text;
    return true;
  }
  account = text.substr(0, separator);
  brokerRef = text.substr(separator + std::wstring(kAccountSeparator).size());
  return true;
}

// Returns false when there is no data source, no such table, or the filtered view does not
// connect. Otherwise it visits every row the view holds, in view order, and returns true even for
// zero rows. One row object is refilled at each index, so visit must copy anything it keeps.
bool CAppController::ForEachRow(const std::string& tableName, const KvDb2::CTableFilter* filter,
                                const std::function<void(const KvDb2::CTable&, const KvDb2::CRow&)>& visit) {
  CControllerDataSource* source = GetDataSource();
  if (source == nullptr) return false;
  KvDb2::CTable* table = source->GetTable(tableName);
  if (table == nullptr) return false;
  KvDb2::CTableRepresentation view(source, tableName, nullptr, filter, 0, true, true);
  if (!view.IsConnected()) return false;
  KvDb2::CRow row(*table);
  const uint32_t count = view.GetRowCount();
  for (uint32_t i = 0; i < count; ++i) {
    view.GetTableAndRow(i, &row, nullptr);
    visit(*table, row);
  }
  return true;
}

void CAppController::FindClientId(const std::wstring& user) {
  KvDb2::CTable* table = GetDataSource() ? GetDataSource()->GetTable(kClientsTable) : nullptr;
  // Returns without touching m_clientId when the table or its login column is missing. It also
  // keeps the old value when no row matches.
  if (table == nullptr || table->GetColumnIndex("I_CLIENT_LOGIN", -1) < 0) return;
  KvDb2::CTableFilter filter;
  filter.SetFilterValue(*table, "I_CLIENT_LOGIN", CValue(Platform::WideToCp1251(user).c_str()));
  bool found = false;
  // Only the first matching row counts, and its field 0 becomes the client id.
  ForEachRow(kClientsTable, &filter, [&](const KvDb2::CTable&, const KvDb2::CRow& row) {
    if (found || row.GetFieldCount() == 0) return;
    m_clientId = row.GetField(0).ToUInt32();
    found = true;
  });
}

// Lists every client row, full name with client number, and returns whether any came.
bool CAppController::FillClientList(CClientList& clients) {
  clients.clear();
  ForEachRow(kClientsTable, nullptr, [&](const KvDb2::CTable& table, const KvDb2::CRow& row) {
    clients.emplace(TextOf(table, row, "I_CLIENT_FULLNAME"), NumberOf(table, row, "I_CLIENT_NAME"));
  });
  return !clients.empty();
}

bool CAppController::FillAccountList(uint32_t client, const std::wstring& board, CAccountList& accounts) {
  accounts.clear();
  KvDb2::CTable* table = GetDataSource() ? GetDataSource()->GetTable(kUsersTable) : nullptr;
  // Both filter columns must exist before the filter is built on them; otherwise the list stays
  // empty.
  if (table == nullptr || table->GetColumnIndex("I_CLIENT_NAME", -1) < 0 ||
      table->GetColumnIndex("TRADEBOARD", -1) < 0)
    return false;
  KvDb2::CTableFilter filter;
  filter.SetFilterValue(*table, "I_CLIENT_NAME", CValue(client));
  // The board is compared as code page 1251 text, the way the table stores it.
  filter.SetFilterValue(*table, "TRADEBOARD", CValue(Platform::WideToCp1251(board).c_str()));
  ForEachRow(kUsersTable, &filter, [&](const KvDb2::CTable& rows, const KvDb2::CRow& row) {
    CAccountRecord record;
    record.m_rid = NumberOf(rows, row, "I_RID");
    record.m_client = NumberOf(rows, row, "I_CLIENT_NAME");
    record.m_board = TextOf(rows, row, "TRADEBOARD");
    record.m_account = TextOf(rows, row, "I_ACCOUNT");
    record.m_brokerRef = TextOf(rows, row, "I_BROKERREF");
    accounts.push_back(std::move(record));
  });
  return !accounts.empty();
}

bool CAppController::FillInstrumentList(const std::wstring& market, CInstrumentList& instruments) {
  instruments.clear();
  // The special market is served from the in-memory instrument set, with no table read.
  if (market == kSpecialMarket) {
    instruments.insert(m_specialInstruments.begin(), m_specialInstruments.end());
    return !instruments.empty();
  }
  std::vector<const KvMeta::CCatalogObject*> tables;
  const std::string parent = Platform::WideToCp1251(market);
  // Instrument tables are catalog tables of the instruments type whose parent is the market code.
  GetCatalog().GetObjects(KvMeta::KindTable, kInstrumentsTableType, parent.c_str(), tables);
  // Only one table can say which instruments the market has.
  if (tables.size() != 1) return false;
  ForEachRow(tables.front()->GetId(), nullptr, [&](const KvDb2::CTable& table, const KvDb2::CRow& row) {
    instruments.emplace(TextOf(table, row, "I_NAME"), TextOf(table, row, "I_SHORTNAME"));
  });
  return !instruments.empty();
}

// Redrawing is off while items go in; the first item is selected afterwards, whatever the list
// held before.
void CAppController::FillClientCombo(IComboSink& combo, CClientList& clients) {
  combo.ResetContent();
  combo.SetRedraw(false);
  FillClientList(clients);
  for (const auto& [fullName, number] : clients) combo.AddString(fullName);
  combo.SetRedraw(true);
  combo.SetCurSel(0);
}

void CAppController::FillInstrumentCombo(const std::wstring& market, IComboSink& combo,
                                         CInstrumentList& instruments) {
  combo.ResetContent();
  combo.SetRedraw(false);
  FillInstrumentList(market, instruments);
  for (const auto& [name, shortName] : instruments) combo.AddString(name);
  combo.SetRedraw(true);
  combo.SetCurSel(0);
}

void CAppController::FillAccountCombo(const std::wstring& board, uint32_t client, IComboSink& combo) {
  CAccountList accounts;
  FillAccountList(client, board, accounts);
  combo.SetRedraw(false);
  combo.ResetContent();
  // With an empty broker ref the item still ends in the separator, and SplitAccountText then gives
  // an empty brokerRef.
  for (const CAccountRecord& record : accounts) combo.AddString(record.m_account + kAccountSeparator + record.m_brokerRef);
  combo.SetRedraw(true);
  combo.SetCurSel(0);
  // Unlike the other fills, this one also asks the combo to update.
  combo.Update();
}

void CAppController::FillMarketCombo(IComboSink& combo, CMarketList& markets) {
  // Filled again whenever a dialog opens: the old items go first.
  markets.clear();
  combo.ResetContent();
  std::map<CValue, CValue> pairs;
  const CLookupRegistry& lookups = GetLookupRegistry();
  lookups.GetPairs(lookups.Find(kMarketsLookup), pairs);
  // A sorted combo puts each item where it sorts and answers that index; an
  // item put before the default market moves it one down.
  int selected = -1;
  for (const auto& [code, name] : pairs) {
    const std::wstring display = Platform::Cp1251ToWide(name.ToText());
    const std::wstring market = Platform::Cp1251ToWide(code.ToText());
    const int index = combo.AddString(display);
    markets.emplace(display, market);
    // Example: "B" goes to index 0; then the default "D" lands at 1, so selected becomes 1; then
    // "A" sorts to 0 and pushes the default down, so selected becomes 2.
    if (market == kDefaultMarket)
      selected = index;
    else if (selected >= 0 && index >= 0 && index <= selected)
      ++selected;
  }
  // With no default market among the pairs, the first item is selected.
  if (selected < 0) selected = 0;
  combo.SetCurSel(selected);
}

// Writes a window's text into the row field named by acronym. The table definition is looked up
// first and the transaction definition second. If neither has the field, or the field's position
// lies outside the row, it throws "Invalid acronym".
void CAppController::WndTextToField(IWindowTextSource& window, KvDb2::CRow& row, const std::string& tableName,
                                    const std::string& acronym, const std::string& lookupName) {
  const KvMeta::CCatalogObject* object = GetCatalog().FindObject(tableName, KvMeta::KindTable);
  if (object == nullptr) object = GetCatalog().FindObject(tableName, KvMeta::KindTransaction);
  const KvMeta::CField* field =
      object ? static_cast<const KvMeta::CTableDef*>(object)->GetStructure().FindField(acronym) : nullptr;
  if (field == nullptr) throw Win32::CException(L"WndTextToField", L"Invalid acronym");
  // The column is the field's position by number in the structure, not its place in the acronym
  // search.
  const int index = static_cast<const KvMeta::CTableDef*>(object)->GetStructure().GetFieldIndexByNum(field->GetNum());
  if (index < 0 || static_cast<size_t>(index) >= row.GetFieldCount())
    throw Win32::CException(L"WndTextToField", L"Invalid acronym");
  // One character more than a field takes tells a text that would be cut.
  const std::wstring wide = window.GetWindowText(IWindowTextSource::kMaxChars + 1);
  if (wide.size() > IWindowTextSource::kMaxChars) throw Win32::CException(L"WndTextToField", L"Text too long");
  const std::string text = Platform::WideToCp1251(wide);
  // With no lookup name the text is stored as typed. Otherwise the lookup turns the shown text
  // into its key, and that key is stored.
  if (lookupName.empty()) {
    row.SetField(static_cast<size_t>(index), CValue(text.c_str()));
    return;
  }
  const CLookupRegistry& lookups = GetLookupRegistry();
  row.SetField(static_cast<size_t>(index), lookups.GetKey(lookups.Find(lookupName), CValue(text.c_str())));
}
