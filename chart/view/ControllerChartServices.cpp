/*
 * Provides the chart view's services over the controller: tables come from the catalog, price
 * steps from the instrument table's rows, and market names from the markets dictionary.
 * Subscriptions are registered in the registry with this object as holder, and m_heldTables
 * records the tables held so that the destructor drops exactly those. Two nested members pass
 * callbacks on to the model. The consumer turns row changes and the on-line and off-line changes
 * into model calls, and the requester passes on history bars and completion. Both drop everything
 * while no model is set.
 */
#include "chart/view/ControllerChartServices.h"

#include <algorithm>
#include <vector>

#include "catalog/Catalog.h"
#include "chart/view/ChartViewModel.h"
#include "controller/BaseController.h"
#include "controller/ControllerDataSource.h"
#include "controller/SubscriptionRegistry.h"
#include "platform/CodePage1251.h"
#include "tabledb/Row.h"
#include "tabledb/RowSet.h"
#include "tabledb/Table.h"

namespace {

// A trade row of a table, read by column name; valid during the consumer's call.
class CTableTradeRow : public IChartTradeRow {
 public:
  // The table and row are referenced, not owned, so the wrapper is valid only during the
  // consumer's call.
  CTableTradeRow(const KvDb2::CTable& table, const KvDb2::CRow& row) : m_table(table), m_row(row) {}

  std::optional<std::string> GetText(const std::string& column) const override {
    const CValue* value = m_row.FindField(m_table, column);
    if (value == nullptr) return std::nullopt;
    // A present but empty field gives empty text, which is not the same as a missing column
    // (nothing).
    return value->HasValue() ? std::string(value->ToText()) : std::string();
  }
  std::optional<double> GetNumber(const std::string& column) const override {
    const CValue* value = m_row.FindField(m_table, column);
    if (value == nullptr) return std::nullopt;
    // An empty field is a zero, which the chart counts as missing.
    return value->HasValue() ? value->ToDouble() : 0.0;
  }
  std::optional<uint64_t> GetKey() const override {
    // No key when the row has no fields or field 0 is empty.
    if (m_row.GetFieldCount() == 0 || !m_row.GetField(0).HasValue()) return std::nullopt;
    return m_row.GetField(0).ToUInt64();
  }

 private:
  const KvDb2::CTable& m_table;
  const KvDb2::CRow& m_row;
};

}  // namespace

CControllerChartServices::CControllerChartServices(CBaseController& controller, CHistoryLoader* loader,
                                                   CSubscriptionRegistry* subscriptions)
    : m_controller(controller), m_subscriptions(subscriptions), m_consumer(controller, *this),
      m_requester(loader, *this) {}

CControllerChartServices::~CControllerChartServices() {
  // Cleared first, so a callback that comes while the queries are cancelled and the holds are
  // dropped reaches no model.
  m_model = nullptr;
  m_requester.Cancel(0);
  // Only this view's holds go: another chart may show the same instrument.
  if (m_subscriptions != nullptr) {
    for (const std::string& table : m_heldTables) {
      try {
        m_subscriptions->UnsubscribeTable(Platform::Cp1251ToWide(table), this);
      } catch (...) {
        // A view goes away whatever the session's state.
      }
    }
  }
}

std::string CControllerChartServices::FindTable(const std::string& market, int kind) {
  std::vector<const KvMeta::CCatalogObject*> tables;
  // Only the first catalog table of the kind for the market is used; none gives an empty name.
  m_controller.GetCatalog().GetObjects(KvMeta::KindTable, kind, market.c_str(), tables);
  return tables.empty() ? std::string() : tables.front()->GetId();
}

// Both must hold: connected and on-line.
bool CControllerChartServices::IsOnline() { return m_controller.IsConnected() && m_controller.IsOnline(); }

void CControllerChartServices::Subscribe(const std::string& table, const std::string& shortName) {
  if (m_subscriptions == nullptr || table.empty()) return;
  const std::wstring wideTable = Platform::Cp1251ToWide(table);
  // A hold of this view that outlived a lost connection in a registry that
  // was not told goes first, so the view never holds the table twice.
  m_subscriptions->UnsubscribeTable(wideTable, this);
  // The condition is field 1 equal to the short name, with this object as holder.
  m_subscriptions->Subscribe(wideTable, kInstrumentField, CValue(shortName.c_str()), this);
  // A set, so holding the same table again records it once.
  m_heldTables.insert(table);
}

void CControllerChartServices::Unsubscribe(const std::string& table, const std::string& shortName) {
  if (m_subscriptions == nullptr || table.empty()) return;
  m_subscriptions->Unsubscribe(Platform::Cp1251ToWide(table), kInstrumentField, CValue(shortName.c_str()), this);
  m_heldTables.erase(table);
}

void CControllerChartServices::FollowTable(const std::string& table) {
  if (!table.empty()) m_consumer.Subscribe(table);
}

void CControllerChartServices::UnfollowTables() { m_consumer.UnsubscribeAll(); }

void CControllerChartServices::EnableUpdates() { m_consumer.Enable(); }

uint32_t CControllerChartServices::RequestHistory(const CHistoryRequest& request) {
  return m_requester.RequestHistory(request);
}

void CControllerChartServices::CancelHistory() { m_requester.Cancel(0); }

std::optional<double> CControllerChartServices::FindPriceStep(const std::string& market,
                                                              const std::string& shortName) {
  CControllerDataSource* source = m_controller.GetDataSource();
  const std::string tableName = FindTable(market, kInstrumentTable);
  // With no data source or no instrument table name there is no table to search.
  const KvDb2::CTable* table = source != nullptr && !tableName.empty() ? source->GetTable(tableName) : nullptr;
  if (table == nullptr || table->GetRowSet() == nullptr) return std::nullopt;
  // -1 marks a missing column, and the search then gives nothing.
  const int32_t name = table->GetColumnIndex("I_NAME", -1);
  const int32_t step = table->GetColumnIndex("I_MINSTEP", -1);
  if (name < 0 || step < 0) return std::nullopt;
  for (const auto& [key, row] : table->GetRowSet()->GetRows()) {
    // Rows too short for both columns are skipped, e.g. with name at 2 and step at 5 a row needs
    // at least 6 fields.
    if (static_cast<size_t>(std::max(name, step)) >= row.GetFieldCount()) continue;
    const CValue& value = row.GetField(static_cast<size_t>(name));
    // The first row whose name matches wins.
    if (value.HasValue() && shortName == value.ToText()) return row.GetField(static_cast<size_t>(step)).ToDouble();
  }
  return std::nullopt;
}

std::wstring CControllerChartServices::FindMarketName(const std::string& market) {
  const CValue& name = m_controller.GetLookupText(KvMeta::CCatalog::kMarketsDictionary, CValue(market.c_str()));
  // A market missing from the dictionary gives an empty name.
  return name.HasValue() ? Platform::Cp1251ToWide(name.ToText()) : std::wstring();
}

// Consumer.

CControllerChartServices::CTradeConsumer::CTradeConsumer(CBaseController& controller,
                                                         CControllerChartServices& owner)
    : CConsumer(&controller), m_owner(owner) {}

void CControllerChartServices::CTradeConsumer::OnRowsChanged(KvDb2::CTable& table, const KvDb2::CRow& row,
                                                             const KvDb2::CRow&, bool updated) {
  if (m_owner.m_model == nullptr) return;
  // The wrapper lives only for this call, which matches how long its references are valid.
  m_owner.m_model->OnRowData(table.GetName(), CTableTradeRow(table, row), updated);
}

void CControllerChartServices::CTradeConsumer::OnOnline() {
  // Back on-line: the model's Refresh subscribes and asks again for what the lost connection
  // dropped.
  if (m_owner.m_model != nullptr) m_owner.m_model->Refresh();
}

void CControllerChartServices::CTradeConsumer::OnOffline() {
  // The server dropped the condition with the connection: the next on-line
  // subscribes it again.
  if (m_owner.m_model != nullptr) m_owner.m_model->OnOffline();
}

// History.

void CControllerChartServices::CBarRequester::OnData(const CHistoryRequest& request, const CHistoryReply& reply) {
  // A reply without bars is dropped, so the model never gets a null bar array.
  if (m_owner.m_model == nullptr || reply.m_bars == nullptr) return;
  m_owner.m_model->OnHistoryData(request, reply.m_bars, reply.m_count);
}

void CControllerChartServices::CBarRequester::OnComplete(const CHistoryRequest& request) {
  if (m_owner.m_model != nullptr) m_owner.m_model->OnHistoryComplete(request);
}
