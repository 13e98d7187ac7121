/*
 * Keeps the order form as plain control state in m_controls, fills lists from the host through
 * CListSink, and turns the state into requests on catalog tables. Checks, selections and presets
 * run the On* handlers, which enable parts of the form by kind and refill instrument and account
 * lists. Send validates the account and numbers, refusing with a message box and focus request at
 * the first bad field, then inserts a plain or conditional row. EditOrder fills from a row and
 * withdraws it; for a plain order, OnRowsChanged then unlocks the remainder.
 */
#include "app/orders/OrderEntryForm.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iterator>

#include "app/res/Resource.h"
#include "catalog/CatalogObject.h"
#include "comm/Protocol.h"
#include "controller/ComboSink.h"
#include "controller/WindowTextSource.h"
#include "foundation/Exception.h"
#include "platform/CodePage1251.h"
#include "platform/MessageBox.h"
#include "platform/SystemTime.h"
#include "platform/Utf8.h"
#include "tabledb/Row.h"
#include "tabledb/Table.h"

namespace {

// Every control of the form, in template order.
constexpr int kControlIds[] = {
    IDC_ORDER_CONDITIONAL, IDC_ORDER_KIND, IDC_ORDER_EXPIRES, IDC_ORDER_EXPIRY, IDC_CONDITION_MARKET,
    IDC_CONDITION_INSTRUMENT, IDC_CONDITION_PRICE_LABEL, IDC_CONDITION_PRICE, IDC_PULLBACK_LABEL, IDC_PULLBACK,
    IDC_ORDER_GROUP, IDC_ORDER_ACCOUNT, IDC_ORDER_MARKET, IDC_ORDER_CLIENT, IDC_ORDER_INSTRUMENT,
    IDC_ORDER_PRICE_LABEL, IDC_ORDER_PRICE, IDC_ORDER_QUANTITY_LABEL, IDC_ORDER_QUANTITY, IDC_ORDER_BUY,
    IDC_ORDER_SELL, IDC_OK};

// A row from a table named with the ORDERS prefix is a plain order; with TAKEPROFIT, a
// take-profit; any other is a stop-loss or an alert.
constexpr char kOrdersPrefix[] = "ORDERS";
constexpr char kTakeProfitPrefix[] = "TAKEPROFIT";
// Catalog types of the targets.
constexpr int32_t kNewOrderType = 1;
constexpr int32_t kWithdrawType = 2;
constexpr int32_t kWithdrawSystemType = 4;
constexpr int32_t kWithdrawNegotiatedType = 6;
constexpr int32_t kStopLossTableType = KvComm2::TableType::kStopLosses;
constexpr int32_t kTakeProfitTableType = KvComm2::TableType::kTakeProfits;
// Field values of the conditional tables and of the orders.
constexpr int32_t kDirectionBuy = 3;
constexpr int32_t kDirectionSell = 4;
constexpr int32_t kSystemStopLoss = 1;
constexpr int32_t kSystemAlert = 2;
constexpr int32_t kRemainderExecution = 35;
constexpr int32_t kConditionWithdrawn = KvComm2::OrderState::kWithdrawn;
constexpr int32_t kSystemWithdrawBySystem = 25;
constexpr int32_t kNegotiatedOrderType = 54;
// The most characters of the account list's text a request takes.
constexpr size_t kMaxAccountText = 255;

// The number fields with their captions, which name them in an error; a
// quantity is counted in whole lots.
struct CNumberControl {
  int id;
  int labelId;
  NumberField::EKind kind;
};
// ReadNumbers throws for an id not listed here; the caption id names the field in the refusal.
constexpr CNumberControl kNumberControls[] = {
    {IDC_ORDER_PRICE, IDC_ORDER_PRICE_LABEL, NumberField::EKind::Decimal},
    {IDC_ORDER_QUANTITY, IDC_ORDER_QUANTITY_LABEL, NumberField::EKind::Whole},
    {IDC_CONDITION_PRICE, IDC_CONDITION_PRICE_LABEL, NumberField::EKind::Decimal},
    {IDC_PULLBACK, IDC_PULLBACK_LABEL, NumberField::EKind::Decimal}};

// A drop-down list of the form as the controller fills it.
class CListSink : public IComboSink {
 public:
  // Writes straight into the control: ResetContent clears items, selection and text, and SetCurSel
  // copies the chosen item into text; an index out of range leaves no selection and an empty text.
  explicit CListSink(CFormControl& control) : m_control(control) {}
  void ResetContent() override {
    m_control.items.clear();
    m_control.selection = -1;
    m_control.text.clear();
  }
  void SetRedraw(bool) override {}
  int AddString(const std::wstring& text) override {
    m_control.items.push_back(text);
    return static_cast<int>(m_control.items.size()) - 1;
  }
  void SetCurSel(int index) override {
    const bool valid = index >= 0 && static_cast<size_t>(index) < m_control.items.size();
    m_control.selection = valid ? index : -1;
    m_control.text = valid ? m_control.items[index] : std::wstring();
  }

 private:
  CFormControl& m_control;
};

// A control's text as WndTextToField reads it.
class CControlText : public IWindowTextSource {
 public:
  explicit CControlText(std::wstring text) : m_text(std::move(text)) {}
  // At most maxChars characters of the stored text.
  std::wstring GetWindowText(size_t maxChars) override { return m_text.substr(0, maxChars); }

 private:
  std::wstring m_text;
};

// rfind starting at position 0 can match only at the start of text.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Copied at once: a value's text lives in one scratch per thread.
std::string BytesOf(const KvDb2::CTable& table, const KvDb2::CRow& row, const char* acronym) {
  const CValue value = row.GetFieldOr(table, acronym, CValue());
  return value.IsEmpty() ? std::string() : std::string(value.ToText());
}

std::wstring TextOf(const KvDb2::CTable& table, const KvDb2::CRow& row, const char* acronym) {
  return Platform::Cp1251ToWide(BytesOf(table, row, acronym));
}

// The first of the two fields that is not empty: rows name an instrument by
// its short name or, when the server left that out, by its name.
std::wstring FirstTextOf(const KvDb2::CTable& table, const KvDb2::CRow& row, const char* acronym,
                         const char* fallback) {
  std::wstring text = TextOf(table, row, acronym);
  return text.empty() ? TextOf(table, row, fallback) : text;
}

std::wstring TextOf(const CValue& value) {
  return value.IsEmpty() ? std::wstring() : Platform::Cp1251ToWide(std::string(value.ToText()));
}

// Sets a field of the request by acronym; a request the target cannot carry
// is an error, never a half-filled order.
void SetField(const KvDb2::CTable& table, KvDb2::CRow& row, const char* acronym, const CValue& value) {
  if (!row.SetFieldByAcronym(table, acronym, value))
    throw Win32::CException(L"COrderEntryForm::SetField", L"Invalid acronym");
}

}  // namespace

COrderEntryForm::COrderEntryForm(CAppController& controller, HWND owner)
    : COrderEntryForm(MakeAppOrderEntryHost(controller), owner) {}

// Delegates with *host before taking ownership; m_host then refers to the object m_ownHost keeps
// alive.
COrderEntryForm::COrderEntryForm(std::unique_ptr<IOrderEntryHost> host, HWND owner) : COrderEntryForm(*host, owner) {
  m_ownHost = std::move(host);
}

COrderEntryForm::COrderEntryForm(IOrderEntryHost& host, HWND owner)
    : CConsumer(host.GetConsumerRegistry()), m_host(host), m_owner(owner) {
  // operator[] default-constructs each control; this is the only place entries enter m_controls.
  for (int id : kControlIds) m_controls[id];
  // The picker starts at today, as a date picker does.
  SYSTEMTIME now{};
  GetLocalTime(&now);
  m_expiry = {now.wDay, now.wMonth, now.wYear};
  m_controls[IDC_CONDITION_PRICE_LABEL].text = kPriceAbove;
  m_controls[IDC_PULLBACK_LABEL].text = kPullbackLabel;
  m_controls[IDC_ORDER_PRICE_LABEL].text = kPriceLabel;
  m_controls[IDC_ORDER_QUANTITY_LABEL].text = kQuantityLabel;
}

COrderEntryForm::~COrderEntryForm() = default;

// Throws for an id the constructor did not create.
CFormControl& COrderEntryForm::Control(int id) {
  const auto found = m_controls.find(id);
  if (found == m_controls.end()) throw Win32::CException(L"COrderEntryForm::Control", L"no such control");
  return found->second;
}

const CFormControl& COrderEntryForm::Control(int id) const {
  const auto found = m_controls.find(id);
  if (found == m_controls.end()) throw Win32::CException(L"COrderEntryForm::Control", L"no such control");
  return found->second;
}

std::wstring COrderEntryForm::GetSelectedText(int id) const {
  const CFormControl& control = Control(id);
  // Empty when nothing is selected or the selection is outside the items.
  if (control.selection < 0 || static_cast<size_t>(control.selection) >= control.items.size()) return {};
  return control.items[control.selection];
}

void COrderEntryForm::SetChecked(int id, bool checked) {
  Control(id).checked = checked;
  switch (id) {
    case IDC_ORDER_CONDITIONAL:
      OnConditionalCheck();
      break;
    case IDC_ORDER_EXPIRES:
      OnExpiryCheck();
      break;
    case IDC_ORDER_BUY:
    case IDC_ORDER_SELL:
      // Buy and sell stay opposite: checking sell unchecks buy, and unchecking buy checks sell.
      Control(IDC_ORDER_BUY).checked = id == IDC_ORDER_BUY ? checked : !checked;
      Control(IDC_ORDER_SELL).checked = !Control(IDC_ORDER_BUY).checked;
      OnDirection();
      break;
    default:
      break;
  }
}

// Selects as the user would, then runs that list's change handler; the other lists only change
// selection.
void COrderEntryForm::Select(int id, int index) {
  CListSink(Control(id)).SetCurSel(index);
  switch (id) {
    case IDC_ORDER_KIND:
      OnKindChange();
      break;
    case IDC_CONDITION_MARKET:
      OnSelChange1019();
      break;
    case IDC_ORDER_MARKET:
      OnSelChange1025();
      break;
    case IDC_ORDER_CLIENT:
      OnSelChange1027();
      break;
    default:
      break;
  }
}

// For the two instrument lists an item also matches when its code equals text. The first item
// matching by text or code is chosen; no match or an empty text clears the selection and returns
// false.
bool COrderEntryForm::SelectText(int id, const std::wstring& text) {
  CFormControl& control = Control(id);
  const CInstrumentList* codes = id == IDC_CONDITION_INSTRUMENT ? &m_conditionInstruments
                                 : id == IDC_ORDER_INSTRUMENT   ? &m_orderInstruments
                                                                : nullptr;
  int found = -1;
  for (size_t i = 0; i < control.items.size() && found < 0 && !text.empty(); ++i) {
    if (control.items[i] == text) found = static_cast<int>(i);
    // Rows name an instrument by its code as often as by its name.
    if (codes != nullptr) {
      const auto code = codes->find(control.items[i]);
      if (code != codes->end() && code->second == text) found = static_cast<int>(i);
    }
  }
  CListSink(control).SetCurSel(found);
  return found >= 0;
}

int COrderEntryForm::GetKind() const {
  const int kind = Control(IDC_ORDER_KIND).selection;
  // A selection outside kStopLoss..kAlert, none (-1) included, reads as a stop-loss.
  return kind >= kStopLoss && kind <= kAlert ? kind : kStopLoss;
}

void COrderEntryForm::EnableOrderGroup(bool on) {
  for (int id : {IDC_ORDER_GROUP, IDC_ORDER_PRICE_LABEL, IDC_ORDER_QUANTITY_LABEL, IDC_ORDER_PRICE,
                 IDC_ORDER_QUANTITY, IDC_ORDER_MARKET, IDC_ORDER_INSTRUMENT, IDC_ORDER_CLIENT, IDC_ORDER_ACCOUNT})
    Control(id).enabled = on;
  // On, the order market refills its instruments and accounts; off, the condition market refills
  // instead, which for an alert also fills the accounts.
  if (on)
    OnSelChange1025();
  else
    OnSelChange1019();
}

void COrderEntryForm::OnConditionalCheck() {
  const bool conditional = IsConditional();
  for (int id : {IDC_CONDITION_PRICE_LABEL, IDC_PULLBACK_LABEL, IDC_CONDITION_PRICE, IDC_PULLBACK, IDC_ORDER_KIND,
                 IDC_CONDITION_MARKET, IDC_CONDITION_INSTRUMENT, IDC_ORDER_EXPIRES})
    Control(id).enabled = conditional;
  // Runs the expiry and kind handlers so enabling matches the new check; unconditional turns the
  // whole order group on.
  OnExpiryCheck();
  if (conditional)
    OnKindChange();
  else
    EnableOrderGroup(true);
}

void COrderEntryForm::OnKindChange() {
  const int kind = GetKind();
  // An alert only tells the user: it has no order part.
  EnableOrderGroup(kind != kAlert);
  UpdatePriceCaption();
  // Only a take-profit uses the pull-back.
  Control(IDC_PULLBACK_LABEL).enabled = kind == kTakeProfit;
  Control(IDC_PULLBACK).enabled = kind == kTakeProfit;
}

void COrderEntryForm::OnExpiryCheck() {
  Control(IDC_ORDER_EXPIRY).enabled = IsChecked(IDC_ORDER_EXPIRES);
}

void COrderEntryForm::UpdatePriceCaption() {
  // Take-profit to sell or stop-loss to buy shows kPriceBelow; take-profit to buy or stop-loss to
  // sell shows kPriceAbove; an alert counts as a non-take-profit.
  const bool below = (GetKind() == kTakeProfit) != IsBuy();
  Control(IDC_CONDITION_PRICE_LABEL).text = below ? kPriceBelow : kPriceAbove;
}

std::wstring COrderEntryForm::MarketCode(int listId) const {
  const auto found = m_conditionMarkets.find(GetSelectedText(listId));
  // Display text to market code; empty when nothing is selected or the text is unknown.
  return found == m_conditionMarkets.end() ? std::wstring() : found->second;
}

std::wstring COrderEntryForm::InstrumentCode(int listId) const {
  const CInstrumentList& codes = listId == IDC_CONDITION_INSTRUMENT ? m_conditionInstruments : m_orderInstruments;
  const auto found = codes.find(GetSelectedText(listId));
  return found == codes.end() ? std::wstring() : found->second;
}

// False, with client unchanged, when the selected client is not in m_clients.
bool COrderEntryForm::ClientOf(uint32_t& client) const {
  const auto found = m_clients.find(GetSelectedText(IDC_ORDER_CLIENT));
  if (found == m_clients.end()) return false;
  client = found->second;
  return true;
}

std::wstring COrderEntryForm::MarketDisplay(const std::string& code) const {
  return TextOf(m_host.GetMarketText(CValue(code.c_str())));
}

void COrderEntryForm::FillAccounts(const std::wstring& market) {
  uint32_t client = 0;
  // Needs a market and a known client; otherwise the account list keeps its items.
  if (market.empty() || !ClientOf(client)) return;
  CListSink accounts(Control(IDC_ORDER_ACCOUNT));
  m_host.FillAccountCombo(market, client, accounts);
}

// An alert has no order group, so its accounts follow the condition market.
void COrderEntryForm::OnSelChange1019() {
  const std::wstring market = MarketCode(IDC_CONDITION_MARKET);
  if (market.empty()) return;
  CListSink instruments(Control(IDC_CONDITION_INSTRUMENT));
  m_host.FillInstrumentCombo(market, instruments, m_conditionInstruments);
  if (GetKind() == kAlert) FillAccounts(market);
}

void COrderEntryForm::OnSelChange1025() {
  const std::wstring market = MarketCode(IDC_ORDER_MARKET);
  if (market.empty()) return;
  CListSink instruments(Control(IDC_ORDER_INSTRUMENT));
  m_host.FillInstrumentCombo(market, instruments, m_orderInstruments);
  FillAccounts(market);
}

// Accounts depend on both the client and the order market.
void COrderEntryForm::OnSelChange1027() { FillAccounts(MarketCode(IDC_ORDER_MARKET)); }

// After filling markets and clients, the handlers run so that enabling and dependent lists match
// the kind, the conditional check and the markets.
void COrderEntryForm::FillLists() {
  CListSink conditionMarkets(Control(IDC_CONDITION_MARKET));
  m_host.FillMarketCombo(conditionMarkets, m_conditionMarkets);
  CListSink orderMarkets(Control(IDC_ORDER_MARKET));
  m_host.FillMarketCombo(orderMarkets, m_orderMarkets);
  CListSink clients(Control(IDC_ORDER_CLIENT));
  m_host.FillClientCombo(clients, m_clients);
  OnKindChange();
  OnConditionalCheck();
  OnSelChange1019();
  OnSelChange1025();
}

// The kind list and the buy check must be set before FillLists, whose handlers read them.
void COrderEntryForm::Init() {
  CListSink kinds(Control(IDC_ORDER_KIND));
  kinds.ResetContent();
  for (const wchar_t* kind : kKindTexts) kinds.AddString(kind);
  kinds.SetCurSel(kStopLoss);
  Control(IDC_ORDER_BUY).checked = true;
  Control(IDC_ORDER_SELL).checked = false;
  FillLists();
}

void COrderEntryForm::Refresh() {
  FillLists();
  for (int id : {IDC_ORDER_PRICE, IDC_ORDER_QUANTITY, IDC_PULLBACK, IDC_CONDITION_PRICE}) Control(id).text.clear();
}

// Always clears the pending order and the subscriptions; controls EditOrder disabled are
// re-enabled only when editing was on.
void COrderEntryForm::EndEditing() {
  const bool editing = m_editing;
  m_editing = false;
  m_pendingOrder = -1;
  UnsubscribeAll();
  if (!editing) return;
  Control(IDC_ORDER_CONDITIONAL).enabled = true;
  Control(IDC_ORDER_QUANTITY).enabled = true;
  Control(IDC_OK).enabled = true;
  OnConditionalCheck();
}

void COrderEntryForm::Changed() {
  if (m_changed) m_changed();
}

// Hands out the requested control once; 0 means no request.
int COrderEntryForm::TakeFocusRequest() {
  const int id = m_focusRequest;
  m_focusRequest = 0;
  return id;
}

// Always kKept, so callers can return it directly and the form keeps what was typed.
COrderEntryForm::ESendResult COrderEntryForm::Refuse(const wchar_t* text, int field) {
  MessageBoxW(m_owner, text, kErrorCaption, MB_OK | MB_ICONEXCLAMATION);
  // The trader retypes the field the box named at once.
  if (field != 0) m_focusRequest = field;
  return ESendResult::kKept;
}

std::wstring COrderEntryForm::BadNumberText(const std::wstring& label) {
  std::wstring text = kBadNumberText;
  return text.replace(text.find(L"%ls"), 3, label);
}

// Stops at the first bad field, refusing with its caption and focusing it; otherwise maps each id
// to its wire text.
std::optional<std::map<int, std::wstring>> COrderEntryForm::ReadNumbers(const std::vector<int>& ids) {
  std::map<int, std::wstring> texts;
  for (int id : ids) {
    const auto control = std::find_if(std::begin(kNumberControls), std::end(kNumberControls),
                                      [id](const CNumberControl& number) { return number.id == id; });
    if (control == std::end(kNumberControls))
      throw Win32::CException(L"COrderEntryForm::ReadNumbers", L"not a number field");
    const std::optional<std::wstring> wire = NumberField::WireText(GetText(id), control->kind);
    if (!wire) {
      Refuse(BadNumberText(GetText(control->labelId)).c_str(), id);
      return std::nullopt;
    }
    texts[id] = *wire;
  }
  return texts;
}

std::string COrderEntryForm::FindTarget(int kind, int32_t type, const std::wstring& market) const {
  return m_host.FindCatalogObject(kind, type, Platform::WideToCp1251(market));
}

COrderEntryForm::ESendResult COrderEntryForm::Send() {
  const std::wstring accountText = GetSelectedText(IDC_ORDER_ACCOUNT);
  // Cut, the account's broker reference would go out as another one.
  if (accountText.size() > kMaxAccountText) return Refuse(kLongAccountText, IDC_ORDER_ACCOUNT);
  std::wstring account, brokerRef;
  if (!SplitAccountText(accountText, account, brokerRef)) return Refuse(kNoAccountText, IDC_ORDER_ACCOUNT);
  // Exceptions from building a request, SetField's invalid acronym included, become a refusal box
  // instead of leaving Send.
  try {
    return IsConditional() ? SendConditional(account, brokerRef) : SendPlain(account, brokerRef);
  } catch (const Win32::CException& e) {
    return Refuse(e.GetWhat());
  } catch (const std::exception& e) {
    return Refuse(Platform::Utf8ToWide(e.what()).c_str());
  }
}

COrderEntryForm::ESendResult COrderEntryForm::Insert(KvDb2::CTable& table, const KvDb2::CRow& row) {
  // kSent only when the table accepted the insert request; a refusal otherwise.
  if (!table.RequestInsertRow(row)) return Refuse(kNotSentText);
  return ESendResult::kSent;
}

// Market, instrument and numbers are checked in form order, each refusal naming its field, before
// the market's new-order transaction is looked up.
COrderEntryForm::ESendResult COrderEntryForm::SendPlain(const std::wstring& account, const std::wstring& brokerRef) {
  const std::wstring market = MarketCode(IDC_ORDER_MARKET);
  if (market.empty()) return Refuse(kNoMarketText, IDC_ORDER_MARKET);
  const std::wstring instrument = InstrumentCode(IDC_ORDER_INSTRUMENT);
  if (instrument.empty()) return Refuse(kNoInstrumentText, IDC_ORDER_INSTRUMENT);
  std::optional<std::map<int, std::wstring>> numbers = ReadNumbers({IDC_ORDER_PRICE, IDC_ORDER_QUANTITY});
  if (!numbers) return ESendResult::kKept;
  const std::string target = FindTarget(KvMeta::KindTransaction, kNewOrderType, market);
  KvDb2::CTable* table = target.empty() ? nullptr : m_host.GetTable(target);
  if (table == nullptr) return Refuse(kNoTargetText);

  KvDb2::CRow row(*table);
  // Defaults go in first so the form's fields overwrite them.
  m_host.FillRowDefaults(target, row);
  SetField(*table, row, "I_ACCOUNT", CValue(Platform::WideToCp1251(account).c_str()));
  SetField(*table, row, "I_BUYSELL", CValue(IsBuy() ? "B" : "S"));
  SetField(*table, row, "I_SECBOARD", CValue(Platform::WideToCp1251(market).c_str()));
  SetField(*table, row, "I_BROKERREF", CValue(Platform::WideToCp1251(brokerRef).c_str()));
  CControlText price((*numbers)[IDC_ORDER_PRICE]);
  // Number texts are already in wire form and are read by WndTextToField as if from a control.
  m_host.WndTextToField(price, row, target, "I_PRICE");
  CControlText quantity((*numbers)[IDC_ORDER_QUANTITY]);
  m_host.WndTextToField(quantity, row, target, "I_QUANTITY");
  SetField(*table, row, "I_SECCODE", CValue(Platform::WideToCp1251(instrument).c_str()));
  return Insert(*table, row);
}

COrderEntryForm::ESendResult COrderEntryForm::SendConditional(const std::wstring& account,
                                                              const std::wstring& brokerRef) {
  const int kind = GetKind();
  const std::wstring market = MarketCode(IDC_CONDITION_MARKET);
  if (market.empty()) return Refuse(kNoMarketText, IDC_CONDITION_MARKET);
  const std::wstring instrument = InstrumentCode(IDC_CONDITION_INSTRUMENT);
  if (instrument.empty()) return Refuse(kNoInstrumentText, IDC_CONDITION_INSTRUMENT);
  std::wstring orderMarket, orderInstrument;
  // An alert has no order part, so order market and instrument are not required.
  if (kind != kAlert) {
    orderMarket = MarketCode(IDC_ORDER_MARKET);
    if (orderMarket.empty()) return Refuse(kNoMarketText, IDC_ORDER_MARKET);
    orderInstrument = InstrumentCode(IDC_ORDER_INSTRUMENT);
    if (orderInstrument.empty()) return Refuse(kNoInstrumentText, IDC_ORDER_INSTRUMENT);
  }
  // Only the fields the kind sends, top to bottom: the first wrong one on the form is named.
  std::vector<int> numberIds{IDC_CONDITION_PRICE};
  if (kind == kTakeProfit) numberIds.push_back(IDC_PULLBACK);
  if (kind != kAlert) numberIds.insert(numberIds.end(), {IDC_ORDER_PRICE, IDC_ORDER_QUANTITY});
  std::optional<std::map<int, std::wstring>> numbers = ReadNumbers(numberIds);
  if (!numbers) return ESendResult::kKept;
  // A take-profit goes to the take-profit table; a stop-loss and an alert share the stop-loss
  // table and differ in I_SYSTEM.
  const std::string target =
      FindTarget(KvMeta::KindTable, kind == kTakeProfit ? kTakeProfitTableType : kStopLossTableType, market);
  KvDb2::CTable* table = target.empty() ? nullptr : m_host.GetTable(target);
  if (table == nullptr) return Refuse(kNoTargetText);

  KvDb2::CRow row(*table);
  m_host.FillRowDefaults(target, row);
  SetField(*table, row, "I_DIRECTION", CValue(IsBuy() ? kDirectionBuy : kDirectionSell));
  SetField(*table, row, "I_ACCOUNT", CValue(Platform::WideToCp1251(account).c_str()));
  SetField(*table, row, "I_BROKERREF", CValue(Platform::WideToCp1251(brokerRef).c_str()));
  SetField(*table, row, "TRADEBOARD", CValue(Platform::WideToCp1251(market).c_str()));
  if (IsChecked(IDC_ORDER_EXPIRES)) {
    char date[40];
    // The expiry goes unpadded, so day 5 of month 3 begins "5.3.".
    std::snprintf(date, sizeof date, "%d.%d.%d", m_expiry.day, m_expiry.month, m_expiry.year);
    SetField(*table, row, "I_SROK", CValue(date));
  }
  SetField(*table, row, "I_NAME", CValue(Platform::WideToCp1251(instrument).c_str()));
  // The condition price lands in I_ALERT_LEVEL, I_MARKET_LEVEL or I_ACTIVATION_PRICE by kind.
  CControlText conditionPrice((*numbers)[IDC_CONDITION_PRICE]);
  if (kind == kAlert) {
    SetField(*table, row, "I_SYSTEM", CValue(kSystemAlert));
    m_host.WndTextToField(conditionPrice, row, target, "I_ALERT_LEVEL");
  } else {
    SetField(*table, row, "I_ORDER_TRADEBOARD", CValue(Platform::WideToCp1251(orderMarket).c_str()));
    SetField(*table, row, "I_ORDER_NAME", CValue(Platform::WideToCp1251(orderInstrument).c_str()));
    CControlText price((*numbers)[IDC_ORDER_PRICE]);
    m_host.WndTextToField(price, row, target, "I_PRICE");
    CControlText quantity((*numbers)[IDC_ORDER_QUANTITY]);
    m_host.WndTextToField(quantity, row, target, "I_PRICESIZE");
    if (kind == kStopLoss) {
      SetField(*table, row, "I_SYSTEM", CValue(kSystemStopLoss));
      m_host.WndTextToField(conditionPrice, row, target, "I_MARKET_LEVEL");
    } else {
      m_host.WndTextToField(conditionPrice, row, target, "I_ACTIVATION_PRICE");
      CControlText pullback((*numbers)[IDC_PULLBACK]);
      m_host.WndTextToField(pullback, row, target, "I_DEFLECTION");
    }
    SetField(*table, row, "I_ORDER_REMAINDER_EXECUTION", CValue(kRemainderExecution));
  }
  return Insert(*table, row);
}

void COrderEntryForm::SelectAccount(const std::wstring& account, const std::wstring& brokerRef) {
  // The exact item, account plus separator plus reference, is tried first; an empty account stops
  // here with nothing selected.
  if (SelectText(IDC_ORDER_ACCOUNT, account + kAccountSeparator + brokerRef) || account.empty()) return;
  // A row without the broker reference names its account alone: it is chosen
  // only when exactly one item is that account.
  CFormControl& accounts = Control(IDC_ORDER_ACCOUNT);
  int found = -1;
  for (size_t i = 0; i < accounts.items.size(); ++i) {
    std::wstring itemAccount, itemRef;
    SplitAccountText(accounts.items[i], itemAccount, itemRef);
    if (itemAccount != account) continue;
    // A second item with the same account leaves nothing selected.
    if (found >= 0) return;
    found = static_cast<int>(i);
  }
  CListSink(accounts).SetCurSel(found);
}

void COrderEntryForm::PresetInstrument(const std::wstring& market, const std::wstring& instrument,
                                       const CValue& price, const CValue& quantity, bool buy) {
  // Ends any edit first, then shows a plain order.
  EndEditing();
  Control(IDC_ORDER_CONDITIONAL).checked = false;
  OnConditionalCheck();
  SelectText(IDC_ORDER_MARKET, MarketDisplay(Platform::WideToCp1251(market)));
  // The order market must be selected and its instruments refilled before the instrument can be
  // found in the list.
  OnSelChange1025();
  Control(IDC_ORDER_BUY).checked = buy;
  Control(IDC_ORDER_SELL).checked = !buy;
  UpdatePriceCaption();
  Control(IDC_ORDER_PRICE).text = TextOf(price);
  Control(IDC_ORDER_QUANTITY).text = TextOf(quantity);
  SelectText(IDC_ORDER_INSTRUMENT, instrument);
  m_focusRequest = IDC_ORDER_QUANTITY;
}

void COrderEntryForm::FillFromRow(const KvDb2::CTable& table, const KvDb2::CRow& row) {
  EndEditing();
  const std::string& name = table.GetName();
  const bool plain = StartsWith(name, kOrdersPrefix);
  // Missing fields are read with empty defaults.
  const uint32_t client = row.GetFieldOr(table, "I_CLIENT_NAME", CValue()).ToUInt32();
  const std::wstring account = TextOf(table, row, "I_ACCOUNT");
  const std::wstring brokerRef = TextOf(table, row, "I_BROKERREF");
  const int32_t direction = row.GetFieldOr(table, "I_DIRECTION", CValue()).ToInt32();
  Control(IDC_ORDER_BUY).checked = direction == kDirectionBuy;
  Control(IDC_ORDER_SELL).checked = direction != kDirectionBuy;
  Control(IDC_ORDER_CONDITIONAL).checked = !plain;

  std::string orderMarket;
  std::wstring orderInstrument;
  if (plain) {
    OnConditionalCheck();
    orderMarket = BytesOf(table, row, "TRADEBOARD");
    orderInstrument = TextOf(table, row, "I_SHORTNAME");
  } else {
    int kind = kStopLoss;
    if (StartsWith(name, kTakeProfitPrefix))
      kind = kTakeProfit;
    else if (row.GetFieldOr(table, "I_SYSTEM", CValue()).ToInt32() == kSystemAlert)
      kind = kAlert;
    CListSink(Control(IDC_ORDER_KIND)).SetCurSel(kind);
    const std::string srok = BytesOf(table, row, "I_SROK");
    int day = 0, month = 0, year = 0;
    const bool expires = !srok.empty();
    // An expiry that does not read as three numbers keeps the earlier m_expiry but still checks
    // the box.
    if (expires && std::sscanf(srok.c_str(), "%d.%d.%d", &day, &month, &year) == 3) m_expiry = {day, month, year};
    Control(IDC_ORDER_EXPIRES).checked = expires;
    OnConditionalCheck();
    // The condition market is selected and its instruments refilled before the instrument is
    // looked up.
    SelectText(IDC_CONDITION_MARKET, MarketDisplay(BytesOf(table, row, "TRADEBOARD")));
    OnSelChange1019();
    SelectText(IDC_CONDITION_INSTRUMENT, FirstTextOf(table, row, "I_SHORTNAME", "I_NAME"));
    if (kind == kStopLoss) Control(IDC_CONDITION_PRICE).text = TextOf(table, row, "I_MARKET_LEVEL");
    if (kind == kTakeProfit) {
      Control(IDC_CONDITION_PRICE).text = TextOf(table, row, "I_ACTIVATION_PRICE");
      Control(IDC_PULLBACK).text = TextOf(table, row, "I_DEFLECTION");
    }
    orderMarket = BytesOf(table, row, "I_ORDER_TRADEBOARD");
    orderInstrument = FirstTextOf(table, row, "I_ORDER_SHORTNAME", "I_ORDER_NAME");
  }
  SelectText(IDC_ORDER_MARKET, MarketDisplay(orderMarket));
  OnSelChange1025();
  // The client is found by number; with duplicate numbers the last match stays selected.
  for (const auto& [fullName, number] : m_clients)
    if (number == client) SelectText(IDC_ORDER_CLIENT, fullName);
  OnSelChange1027();
  SelectAccount(account, brokerRef);
  // Price and quantity come from I_PRICE and I_PRICESIZE for plain and conditional rows alike.
  Control(IDC_ORDER_PRICE).text = TextOf(table, row, "I_PRICE");
  Control(IDC_ORDER_QUANTITY).text = TextOf(table, row, "I_PRICESIZE");
  SelectText(IDC_ORDER_INSTRUMENT, orderInstrument);
  UpdatePriceCaption();
}

// Returns whether a request went out; a row with no fields sends nothing.
bool COrderEntryForm::ActOnOrder(const KvDb2::CTable& table, const KvDb2::CRow& row) {
  if (row.GetFieldCount() == 0) return false;
  const std::string& name = table.GetName();
  if (!StartsWith(name, kOrdersPrefix)) {
    // A conditional row is withdrawn by an update on its own table, keyed by the row's first
    // field, setting its condition to withdrawn.
    KvDb2::CTable* target = m_host.GetTable(name);
    if (target == nullptr) return Refuse(kNoTargetText) == ESendResult::kSent;
    KvDb2::CRow request(*target);
    request.SetField(0, row.GetField(0));
    SetField(*target, request, "I_ORDER_CONDITION", CValue(kConditionWithdrawn));
    if (!target->RequestUpdateRow(request)) return Refuse(kNotSentText) == ESendResult::kSent;
    return true;
  }
  const std::string market = BytesOf(table, row, "TRADEBOARD");
  int32_t type = kWithdrawType;
  // Withdrawal transaction by order: one type for I_SYSTEM 25, another for negotiated orders on
  // two named tables, the plain type for the rest.
  if (row.GetFieldOr(table, "I_SYSTEM", CValue()).ToInt32() == kSystemWithdrawBySystem)
    type = kWithdrawSystemType;
  else if ((name == "ORDERS_PSEO" || name == "ORDERS_RPEO") &&
           row.GetFieldOr(table, "I_ORDER_TYPE", CValue()).ToInt32() == kNegotiatedOrderType)
    type = kWithdrawNegotiatedType;
  const std::string targetName = FindTarget(KvMeta::KindTransaction, type, Platform::Cp1251ToWide(market));
  KvDb2::CTable* target = targetName.empty() ? nullptr : m_host.GetTable(targetName);
  if (target == nullptr) return Refuse(kNoTargetText) == ESendResult::kSent;
  KvDb2::CRow request(*target);
  m_host.FillRowDefaults(targetName, request);
  SetField(*target, request, "I_ORDER_NUMBER", CValue(static_cast<long long>(row.GetField(0).ToInt64())));
  SetField(*target, request, "I_ACCOUNT", row.GetFieldOr(table, "I_ACCOUNT", CValue()));
  SetField(*target, request, "I_SECBOARD", CValue(market.c_str()));
  return Insert(*target, request) == ESendResult::kSent;
}

void COrderEntryForm::EditOrder(const KvDb2::CTable& table, const KvDb2::CRow& row) {
  // Fills first, since FillFromRow ends any earlier edit and would clear the flags set here.
  FillFromRow(table, row);
  m_editing = true;
  Control(IDC_ORDER_CONDITIONAL).enabled = false;
  Control(IDC_ORDER_KIND).enabled = false;
  if (!IsConditional() && row.GetFieldCount() > 0) {
    // The replacement may go out only for what the withdrawal left.
    Control(IDC_ORDER_QUANTITY).enabled = false;
    Control(IDC_OK).enabled = false;
    m_pendingOrder = row.GetField(0).ToInt64();
    UnsubscribeAll();
    Subscribe(table.GetName());
  }
  // A failed withdrawal ends editing at once, unlocking the form.
  if (!ActOnOrder(table, row)) EndEditing();
}

void COrderEntryForm::OnRowsChanged(KvDb2::CTable& table, const KvDb2::CRow& row, const KvDb2::CRow&,
                                    bool updated) {
  // Only an update of the pending order's row counts, and only once its condition is withdrawn;
  // the remainder becomes the new quantity.
  if (!updated || m_pendingOrder < 0 || row.GetFieldCount() == 0) return;
  if (row.GetField(0).ToInt64() != m_pendingOrder) return;
  if (row.GetFieldOr(table, "I_ORDER_CONDITION", CValue()).ToInt32() != kConditionWithdrawn) return;
  Control(IDC_ORDER_QUANTITY).text = TextOf(table, row, "I_REMAINDER_SIZE");
  Control(IDC_ORDER_QUANTITY).enabled = true;
  Control(IDC_OK).enabled = true;
  m_pendingOrder = -1;
  UnsubscribeAll();
  Changed();
}

void COrderEntryForm::OnOnline() {
  // A reconnect ends any edit and reloads the lists, which also empties the number fields.
  EndEditing();
  Refresh();
  Changed();
}

void COrderEntryForm::OnOffline() {
  // Going offline ends any edit but keeps the lists and typed values.
  EndEditing();
  Changed();
}
