/*
 * Implements the table context actions over the host's order form and window manager. Every action
 * checks the row index against the representation's row count before reading the row. The order
 * actions read the row's order state to decide whether they are enabled. Execute checks again, so
 * a menu entry that became stale since the last IsEnabled does nothing. The instrument action
 * builds a workspace node from the row's market and instrument fields. It then either re-targets
 * an open view bound to its command, or adds a view and binds it.
 */
#include "app/tables/TableActions.h"

#include <algorithm>
#include <string_view>

#include "app/orders/OrderForm.h"
#include "app/tables/TableViewHost.h"
#include "comm/Protocol.h"
#include "controller/ViewCommands.h"
#include "controller/WorkspaceNames.h"
#include "foundation/ConfigNode.h"
#include "tabledb/BaseTableRepresentation.h"
#include "tabledb/Row.h"

namespace {

constexpr char kOrderCondition[] = "I_ORDER_CONDITION";
// States in which an order can still be withdrawn, and edited.
using namespace KvComm2::OrderState;
// The editable states are the withdrawable ones minus kSuspended and kUnderReview.
constexpr uint32_t kWithdrawable[] = {kRegistering,      kActive,     kPartlyExecuted, kAwaitingCondition,
                                      kAwaitingExecution, kSuspended, kUnderReview,    kAwaitingActivation};
constexpr uint32_t kEditable[] = {kRegistering,       kActive, kPartlyExecuted, kAwaitingCondition,
                                  kAwaitingExecution, kAwaitingActivation};

bool HasRow(KvDb2::CBaseTableRepresentation& representation, int32_t row) {
  // A negative row, such as the -1 of a tap on no row, fails the first test, so the cast to
  // unsigned never turns it into a valid index.
  return row >= 0 && static_cast<uint32_t>(row) < representation.GetRowCount();
}

// A field's text, copied at once: the value's text lives in a scratch that
// the next text call reuses.
std::string FieldText(KvDb2::CBaseTableRepresentation& representation, int32_t row, const char* acronym) {
  return std::string(representation.GetBaseField(static_cast<uint32_t>(row), acronym).ToText());
}

}  // namespace

void CPlaceOrderAction::Execute(KvDb2::CBaseTableRepresentation& representation, int32_t row) {
  IOrderForm* form = m_host.OpenOrderForm();
  // The form is opened before the row is checked, so a tap on no row still brings the form up,
  // left unfilled.
  if (form == nullptr || !HasRow(representation, row)) return;
  KvDb2::CRow base;
  KvDb2::CTable* table = representation.GetTableAndRow(static_cast<uint32_t>(row), &base, nullptr);
  if (table) form->FillFromRow(*table, base);
}

bool COrderChangeAction::IsEnabled(KvDb2::CBaseTableRepresentation& representation, int32_t row) {
  if (!HasRow(representation, row)) return false;
  try {
    // Any exception from reading or converting the field lands in the catch below.
    const uint32_t state = representation.GetBaseField(static_cast<uint32_t>(row), kOrderCondition).ToUInt32();
    if (m_kind == EKind::kWithdraw) return std::find(std::begin(kWithdrawable), std::end(kWithdrawable), state) != std::end(kWithdrawable);
    return std::find(std::begin(kEditable), std::end(kEditable), state) != std::end(kEditable);
  } catch (...) {
    // A view without the state column offers neither.
    return false;
  }
}

void COrderChangeAction::Execute(KvDb2::CBaseTableRepresentation& representation, int32_t row) {
  if (!IsEnabled(representation, row)) return;
  KvDb2::CRow base;
  KvDb2::CTable* table = representation.GetTableAndRow(static_cast<uint32_t>(row), &base, nullptr);
  if (table == nullptr) return;
  // The form is asked for only after the row resolves to a table, so a row with no table opens no
  // form.
  IOrderForm* form = m_host.OpenOrderForm();
  if (form == nullptr) return;
  if (m_kind == EKind::kWithdraw)
    form->ActOnOrder(*table, base);
  else
    form->EditOrder(*table, base);
}

bool CInstrumentViewAction::IsEnabled(KvDb2::CBaseTableRepresentation& representation, int32_t row) {
  return HasRow(representation, row);
}

void CInstrumentViewAction::Execute(KvDb2::CBaseTableRepresentation& representation, int32_t row) {
  IWindowManager* manager = m_host.GetWindowManager();
  if (manager == nullptr || !HasRow(representation, row)) return;
  const bool book = m_kind == EKind::kOrderBook;
  CConfigNode node(book ? WorkspaceNode::kOrderBook : WorkspaceNode::kChart);
  // Each FieldText copy is a temporary that lives to the end of the full expression, so the
  // string_view stays valid through SetAttribute.
  node.SetAttribute(WorkspaceAttribute::kMarket, std::string_view(FieldText(representation, row, "TRADEBOARD")));
  // Order-book and trade rows carry the instrument's I_NAME.
  node.SetAttribute(WorkspaceAttribute::kShortName, std::string_view(FieldText(representation, row, "I_NAME")));
  // Only the chart node gets the seccode attribute, taken from I_SHORTNAME.
  if (!book) node.SetAttribute("seccode", std::string_view(FieldText(representation, row, "I_SHORTNAME")));
  const int command = book ? kOrderBookCommand : kChartCommand;
  // An open view bound to the command is re-targeted with the node and activated, instead of a
  // second view being added.
  if (IWorkspaceView* open = manager->FindByCommand(command)) {
    open->RestoreState(&node);
    manager->Activate(open);
    return;
  }
  if (IWorkspaceView* added = manager->AddView(&node)) manager->BindCommand(added, command);
}
