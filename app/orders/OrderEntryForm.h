#pragma once
// The order form without its widgets: the state of every control of the form
// by control id, its enabling rules and price caption, the market, instrument,
// client and account lists that fill one another, and the record requests it
// builds for a plain, stop-loss, take-profit or alert order, for the
// withdrawal of an order and for editing one. The view copies this state to
// its widgets and the user's changes back; tests drive it directly.
//
// Everything it asks of the session goes through its host. It follows the
// tables as a consumer of the host's registry: an edited order's withdrawal
// arrives as a row update.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/forms/DateField.h"
#include "app/orders/NumberField.h"
#include "app/orders/OrderEntryHost.h"
#include "controller/Consumer.h"
#include "controller/SessionLists.h"
#include "foundation/Value.h"
#include "platform/WinTypes.h"

class CAppController;

namespace KvDb2 {
class CRow;
class CTable;
}  // namespace KvDb2

// One control as the form keeps it.
struct CFormControl {
  bool enabled = true;
  bool checked = false;
  // An edit's text, a static's caption; a list's selected item.
  std::wstring text;
  // A drop-down list's items and selection (-1: none).
  std::vector<std::wstring> items;
  int selection = -1;
};

class COrderEntryForm : public CConsumer {
 public:
  enum EKind { kStopLoss = 0, kTakeProfit = 1, kAlert = 2 };
  // What Send did: the order went out (the form closes), or it did not and
  // the form stays with what the user typed.
  enum class ESendResult { kSent, kKept };

  static constexpr const wchar_t* kCaption = L"Выставление заявки";
  static constexpr const wchar_t* kErrorCaption = L"Ошибка";
  static constexpr const wchar_t* kNoAccountText = L"Не выбран счет";
  static constexpr const wchar_t* kLongAccountText = L"Слишком длинный счет";
  static constexpr const wchar_t* kNoMarketText = L"Не выбран рынок";
  static constexpr const wchar_t* kNoInstrumentText = L"Не выбран инструмент";
  static constexpr const wchar_t* kNoTargetText = L"На этом рынке нельзя выставить или снять такую заявку";
  static constexpr const wchar_t* kNotSentText = L"Заявка не отправлена: нет связи с сервером";
  static constexpr const wchar_t* kPriceBelow = L"Цена <";
  static constexpr const wchar_t* kPriceAbove = L"Цена >";
  static constexpr const wchar_t* kKindTexts[3] = {L"Стоплосс", L"Тейкпрофит", L"Алерт"};
  static constexpr const wchar_t* kPriceLabel = L"Цена";
  static constexpr const wchar_t* kQuantityLabel = L"Кол-во";
  static constexpr const wchar_t* kPullbackLabel = L"Откат (%)";
  // A number field whose text is not a plain number; "%ls" stands for the
  // field's label as the form shows it.
  static constexpr const wchar_t* kBadNumberText = L"Неверное число в поле «%ls»";
  static std::wstring BadNumberText(const std::wstring& label);

  // Registers with the host's consumers; `owner` owns the boxes shown.
  explicit COrderEntryForm(IOrderEntryHost& host, HWND owner = nullptr);
  // Over the program's controller, with a host of its own.
  explicit COrderEntryForm(CAppController& controller, HWND owner = nullptr);
  ~COrderEntryForm() override;

  void SetOwner(HWND owner) { m_owner = owner; }
  // Called after the form changed by itself (a row update, going on-line),
  // so the widgets follow.
  void SetChangedHandler(std::function<void()> changed) { m_changed = std::move(changed); }

  // The form as it opens: a plain buy order, lists filled.
  void Init();

  // Controls by id.
  CFormControl& Control(int id);
  const CFormControl& Control(int id) const;
  const std::map<int, CFormControl>& GetControls() const { return m_controls; }
  bool IsEnabled(int id) const { return Control(id).enabled; }
  bool IsChecked(int id) const { return Control(id).checked; }
  const std::wstring& GetText(int id) const { return Control(id).text; }
  // A list's selected text; empty without a selection.
  std::wstring GetSelectedText(int id) const;
  // The expiry picker's date.
  CFormDate GetExpiry() const { return m_expiry; }

  // What the user does; each runs the control's handler as the form would.
  void SetText(int id, const std::wstring& text) { Control(id).text = text; }
  void SetChecked(int id, bool checked);
  void SetExpiry(const CFormDate& date) { m_expiry = date; }
  void Select(int id, int index);
  // Selects the item whose text (or, for an instrument list, whose code) is
  // exactly the text; on a miss the selection is cleared. No handler runs.
  bool SelectText(int id, const std::wstring& text);

  // Handlers and rules.
  void EnableOrderGroup(bool on);
  void OnConditionalCheck();
  void OnKindChange();
  void OnExpiryCheck();
  void OnDirection() { UpdatePriceCaption(); }
  void UpdatePriceCaption();
  void OnSelChange1019();
  void OnSelChange1025();
  void OnSelChange1027();

  // "Послать".
  ESendResult Send();
  // The order form preset from an order-book entry: `instrument` is the text
  // the instrument list shows.
  void PresetInstrument(const std::wstring& market, const std::wstring& instrument, const CValue& price,
                        const CValue& quantity, bool buy);
  void FillFromRow(const KvDb2::CTable& table, const KvDb2::CRow& row);
  // Withdraws the order of the row: true when the request went out.
  bool ActOnOrder(const KvDb2::CTable& table, const KvDb2::CRow& row);
  void EditOrder(const KvDb2::CTable& table, const KvDb2::CRow& row);
  // Refills the lists and empties the numbers, as when the data come in.
  void Refresh();

  bool IsEditing() const { return m_editing; }
  int64_t GetPendingOrder() const { return m_pendingOrder; }
  // The control to focus (with its text selected) once the widgets follow:
  // the quantity after a preset, the field a refusal named; 0 when none.
  // Reading it clears it.
  int TakeFocusRequest();

  // Consumer.
  void OnRowsChanged(KvDb2::CTable& table, const KvDb2::CRow& row, const KvDb2::CRow& sourceRow,
                     bool updated) override;
  void OnOnline() override;
  void OnOffline() override;

 private:
  COrderEntryForm(std::unique_ptr<IOrderEntryHost> host, HWND owner);

  bool IsConditional() const { return IsChecked(1016); }
  int GetKind() const;
  bool IsBuy() const { return IsChecked(1029); }
  // Market code of a market list's text (both market lists hold the same
  // markets); empty when the text is not a market.
  std::wstring MarketCode(int listId) const;
  std::wstring InstrumentCode(int listId) const;
  bool ClientOf(uint32_t& client) const;
  std::wstring MarketDisplay(const std::string& code) const;
  void FillAccounts(const std::wstring& market);
  void SelectAccount(const std::wstring& account, const std::wstring& brokerRef);
  void FillLists();
  // Leaves editing: the kind and the order's quantity can change again.
  void EndEditing();
  void Changed();
  // The box; a refusal that names a field (not 0) asks for that field's focus.
  ESendResult Refuse(const wchar_t* text, int field = 0);
  // The number fields' texts as the request carries them, read in the order
  // given; nothing, after telling the user which field is wrong, at the first
  // that is not a plain number.
  std::optional<std::map<int, std::wstring>> ReadNumbers(const std::vector<int>& ids);
  // The catalog table or transaction for the market; empty when none.
  std::string FindTarget(int kind, int32_t type, const std::wstring& market) const;
  ESendResult SendPlain(const std::wstring& account, const std::wstring& brokerRef);
  ESendResult SendConditional(const std::wstring& account, const std::wstring& brokerRef);
  ESendResult Insert(KvDb2::CTable& table, const KvDb2::CRow& row);

  std::unique_ptr<IOrderEntryHost> m_ownHost;
  IOrderEntryHost& m_host;
  HWND m_owner;
  std::function<void()> m_changed;
  std::map<int, CFormControl> m_controls;
  CFormDate m_expiry;
  // The order whose withdrawal an edit waits for; -1 when none.
  int64_t m_pendingOrder = -1;
  bool m_editing = false;
  int m_focusRequest = 0;
  CMarketList m_conditionMarkets;
  CInstrumentList m_conditionInstruments;
  CMarketList m_orderMarkets;
  CInstrumentList m_orderInstruments;
  CClientList m_clients;
};
