/*
 * Tests the order-entry form in two ways. OrderEntryRules runs it against CFakeOrderEntryHost with
 * no server and checks what is enabled, checked, captioned or refilled as controls change.
 * OrderEntryForm and OrderWithdrawals run it on a trading session and check the exact frames the
 * server receives. Each fixture calls Init in SetUp before a test touches the form. Message boxes
 * are scripted and recorded, so a test reads their count, text and caption. A send is judged by
 * its ESendResult together with frames waited for, or with frame and box counts taken before and
 * after it.
 */
#include "app/orders/OrderEntryForm.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "app/res/Resource.h"
#include "tests/app/orders/OrderEntryFakes.h"
#include "tests/app/orders/TradingSessionFixture.h"
#include "tests/peer/SampleCatalog.h"
#include "tests/support/ScopedLocale.h"

namespace {

using KvTest::Wire;

// The account list's item: account and broker reference joined by a spaced dash; the frames carry
// the two halves as separate fields.
const std::wstring kUserAccount = L"L01-00000F00  -  IVANOV";

using KvTest::CScopedLocale;
// Number fields must read the same under both, so a comma and a point are accepted alike whatever
// the process locale says.
constexpr const char* kLocales[] = {"C", KvTest::kRussianLocale};

// The form's rules against a fake host.
class OrderEntryRules : public ::testing::Test {
 protected:
  void SetUp() override { m_form.Init(); }
  // True when a fill of exactly that text has been logged since the log was last cleared.
  bool Filled(const std::string& list) const {
    return std::find(m_host.fills.begin(), m_host.fills.end(), list) != m_host.fills.end();
  }

  KvTest::CScriptedMessageBoxes m_boxes;
  KvTest::CFakeOrderEntryHost m_host;
  // Declared after m_host, so the host is built before the form binds to it and outlives it.
  COrderEntryForm m_form{m_host};
};

TEST_F(OrderEntryRules, OpensAsAPlainBuyOrderOnTheDefaultMarketWithTheConditionDisabled) {
  EXPECT_FALSE(m_form.IsChecked(IDC_ORDER_CONDITIONAL));
  EXPECT_TRUE(m_form.IsChecked(IDC_ORDER_BUY));
  EXPECT_FALSE(m_form.IsChecked(IDC_ORDER_SELL));
  EXPECT_EQ(m_form.GetSelectedText(IDC_ORDER_KIND), L"Стоплосс");
  // Condition controls stay disabled until IDC_ORDER_CONDITIONAL is checked, and the expiry date
  // also depends on IDC_ORDER_EXPIRES.
  for (int id : {IDC_ORDER_KIND, IDC_CONDITION_MARKET, IDC_CONDITION_INSTRUMENT, IDC_CONDITION_PRICE, IDC_PULLBACK,
                 IDC_ORDER_EXPIRES, IDC_ORDER_EXPIRY})
    EXPECT_FALSE(m_form.IsEnabled(id)) << id;
  for (int id : {IDC_ORDER_ACCOUNT, IDC_ORDER_MARKET, IDC_ORDER_CLIENT, IDC_ORDER_INSTRUMENT, IDC_ORDER_PRICE,
                 IDC_ORDER_QUANTITY, IDC_OK})
    EXPECT_TRUE(m_form.IsEnabled(id)) << id;
  // The lists fill one another: the default market's instruments, the client's accounts on it.
  EXPECT_EQ(m_form.GetSelectedText(IDC_ORDER_MARKET), L"Фондовый");
  // The fake's list for the default market, in its order: the market is selected before the
  // instruments are filled.
  EXPECT_EQ(m_form.Control(IDC_ORDER_INSTRUMENT).items,
            (std::vector<std::wstring>{L"Газпром", L"Лукойл", L"Сбербанк"}));
  EXPECT_EQ(m_form.GetSelectedText(IDC_ORDER_CLIENT), L"Иванов Иван Иванович");
  EXPECT_EQ(m_form.Control(IDC_ORDER_ACCOUNT).items, std::vector<std::wstring>{kUserAccount});
}

TEST_F(OrderEntryRules, KindsEnableTheirControlsAndCaptionTheConditionPrice) {
  // Kinds 0 and 2 caption a buy "<" and a sell ">", kind 1 the other way round; only kind 1
  // enables the pullback, and only kind 2 disables the order part.
  const struct {
    int kind;
    bool buy;
    const wchar_t* caption;
    bool orderPart;
    bool pullback;
  } cases[] = {
      {0, true, L"Цена <", true, false}, {0, false, L"Цена >", true, false}, {1, true, L"Цена >", true, true},
      {1, false, L"Цена <", true, true}, {2, true, L"Цена <", false, false}, {2, false, L"Цена >", false, false},
  };
  // Checked once, before the loop, so each row also checks that the caption follows a change of
  // side or kind alone.
  m_form.SetChecked(IDC_ORDER_CONDITIONAL, true);
  for (const auto& c : cases) {
    m_form.Select(IDC_ORDER_KIND, c.kind);
    m_form.SetChecked(c.buy ? IDC_ORDER_BUY : IDC_ORDER_SELL, true);
    EXPECT_EQ(m_form.GetText(IDC_CONDITION_PRICE_LABEL), c.caption) << c.kind << c.buy;
    EXPECT_EQ(m_form.IsEnabled(IDC_PULLBACK), c.pullback) << c.kind;
    for (int id : {IDC_ORDER_GROUP, IDC_ORDER_PRICE, IDC_ORDER_QUANTITY, IDC_ORDER_MARKET, IDC_ORDER_INSTRUMENT,
                   IDC_ORDER_CLIENT, IDC_ORDER_ACCOUNT})
      EXPECT_EQ(m_form.IsEnabled(id), c.orderPart) << c.kind << " " << id;
  }
  // The expiry date follows its check box, whatever kind is selected.
  EXPECT_FALSE(m_form.IsEnabled(IDC_ORDER_EXPIRY));
  m_form.SetChecked(IDC_ORDER_EXPIRES, true);
  EXPECT_TRUE(m_form.IsEnabled(IDC_ORDER_EXPIRY));
}

TEST_F(OrderEntryRules, AnAlertsAccountIsOnTheConditionsMarketAndTheOrderPartRefillsFromItsOwn) {
  m_form.SetChecked(IDC_ORDER_CONDITIONAL, true);
  m_form.Select(IDC_CONDITION_MARKET, 0);  // "Облигации"
  EXPECT_EQ(m_form.Control(IDC_CONDITION_INSTRUMENT).items, std::vector<std::wstring>{L"ОФЗ 26238"});
  // The alert takes its account from the condition's market: an account fill for BOND and client 7
  // is logged and the list holds that market's only account.
  m_form.Select(IDC_ORDER_KIND, COrderEntryForm::kAlert);
  EXPECT_TRUE(Filled("accounts BOND 7"));
  EXPECT_EQ(m_form.Control(IDC_ORDER_ACCOUNT).items, std::vector<std::wstring>{L"L02-00000B00  -  IVANOV"});
  // Cleared so the next check sees only the fills caused by switching back.
  m_host.fills.clear();
  m_form.Select(IDC_ORDER_KIND, COrderEntryForm::kStopLoss);
  EXPECT_TRUE(Filled("instruments EQBR"));
  EXPECT_EQ(m_form.Control(IDC_ORDER_INSTRUMENT).items.size(), 3u);
  EXPECT_EQ(m_form.Control(IDC_ORDER_ACCOUNT).items, std::vector<std::wstring>{kUserAccount});
}

TEST_F(OrderEntryRules, PresetFromABookEntrySelectsTheMarketInstrumentAndSide) {
  m_form.SetChecked(IDC_ORDER_CONDITIONAL, true);
  // The false argument ends with sell checked; price and quantity are written as text, and the
  // focus is asked for on the quantity.
  m_form.PresetInstrument(L"EQBR", L"Лукойл", CValue(6500.5), CValue(12u), false);
  EXPECT_FALSE(m_form.IsChecked(IDC_ORDER_CONDITIONAL));
  EXPECT_EQ(m_form.GetSelectedText(IDC_ORDER_INSTRUMENT), L"Лукойл");
  EXPECT_TRUE(m_form.IsChecked(IDC_ORDER_SELL));
  EXPECT_EQ(m_form.GetText(IDC_ORDER_PRICE), L"6500.5");
  EXPECT_EQ(m_form.GetText(IDC_ORDER_QUANTITY), L"12");
  EXPECT_EQ(m_form.TakeFocusRequest(), IDC_ORDER_QUANTITY);
  // A focus request is handed out once; the next call returns 0.
  EXPECT_EQ(m_form.TakeFocusRequest(), 0);
}

TEST_F(OrderEntryRules, EditingHoldsTheQuantityAndSendUntilTheOrderIsWithdrawnThenGivesTheRemainder) {
  const KvDb2::CRow order = m_host.Order(101, 3, 249.5, 10);
  int changes = 0;
  m_form.SetChangedHandler([&] { ++changes; });
  m_form.EditOrder(*m_host.orders, order);
  // The withdrawal goes out at once, as the single insert request recorded by the stub.
  EXPECT_EQ(m_host.source.requests, std::vector<std::string>{"insert WITHDRAW_ORDER_EQBR"});
  EXPECT_TRUE(m_form.IsEditing());
  EXPECT_EQ(m_form.GetPendingOrder(), 101);
  EXPECT_EQ(m_form.GetSelectedText(IDC_ORDER_INSTRUMENT), L"Сбербанк");
  EXPECT_TRUE(m_form.IsChecked(IDC_ORDER_BUY));
  for (int id : {IDC_ORDER_CONDITIONAL, IDC_ORDER_KIND, IDC_ORDER_QUANTITY, IDC_OK})
    EXPECT_FALSE(m_form.IsEnabled(id)) << id;

  // Only the awaited order's withdrawal releases the form.
  KvDb2::CRow other = m_host.Order(102, 3, 249.5, 10);
  // A different order number must not release the form, whatever its condition.
  other.SetFieldByAcronym(*m_host.orders, "I_ORDER_CONDITION", CValue(16));
  KvDb2::CRow active = m_host.Order(101, 3, 249.5, 10);
  // The awaited number with a different condition value must not release it either.
  active.SetFieldByAcronym(*m_host.orders, "I_ORDER_CONDITION", CValue(12));
  KvDb2::CRow withdrawn = m_host.Order(101, 3, 249.5, 10);
  withdrawn.SetFieldByAcronym(*m_host.orders, "I_ORDER_CONDITION", CValue(16));
  withdrawn.SetFieldByAcronym(*m_host.orders, "I_REMAINDER_SIZE", CValue(4));
  m_form.OnRowsChanged(*m_host.orders, other, other, true);
  m_form.OnRowsChanged(*m_host.orders, active, active, true);
  // The awaited number and condition, but with the last argument false, still leaves the form
  // waiting.
  m_form.OnRowsChanged(*m_host.orders, withdrawn, withdrawn, false);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(m_form.IsEnabled(IDC_OK));
  m_form.OnRowsChanged(*m_host.orders, withdrawn, withdrawn, true);
  // The release calls the changed handler once, resets the pending order to -1, re-enables
  // quantity and send, and writes the remainder 4 over the original quantity 10.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(m_form.GetPendingOrder(), -1);
  EXPECT_TRUE(m_form.IsEnabled(IDC_ORDER_QUANTITY));
  EXPECT_TRUE(m_form.IsEnabled(IDC_OK));
  EXPECT_EQ(m_form.GetText(IDC_ORDER_QUANTITY), L"4");

  // Filling the form again ends editing, and so does going off-line.
  m_form.EditOrder(*m_host.orders, order);
  // Filling from a row during an edit ends it and re-enables the condition check box.
  m_form.FillFromRow(*m_host.orders, order);
  EXPECT_FALSE(m_form.IsEditing());
  EXPECT_TRUE(m_form.IsEnabled(IDC_ORDER_CONDITIONAL));
  m_form.EditOrder(*m_host.orders, order);
  // Going off-line ends an edit too; neither way shows a box.
  m_form.OnOffline();
  EXPECT_FALSE(m_form.IsEditing());
  EXPECT_TRUE(m_form.IsEnabled(IDC_OK));
  EXPECT_EQ(m_form.GetPendingOrder(), -1);
  EXPECT_TRUE(m_boxes.Shown().empty());
}

// With targets cleared, EditOrder finds no withdrawal: it shows kNoTargetText once, records no
// request and leaves the form editable.
TEST_F(OrderEntryRules, AnEditWhoseWithdrawalCannotGoOutEndsAtOnce) {
  m_host.targets.clear();
  m_form.EditOrder(*m_host.orders, m_host.Order(101, 3, 249.5, 10));
  EXPECT_FALSE(m_form.IsEditing());
  EXPECT_EQ(m_form.GetPendingOrder(), -1);
  for (int id : {IDC_ORDER_CONDITIONAL, IDC_ORDER_QUANTITY, IDC_OK}) EXPECT_TRUE(m_form.IsEnabled(id)) << id;
  ASSERT_EQ(m_boxes.Shown().size(), 1u);
  EXPECT_EQ(m_boxes.Shown()[0].text, COrderEntryForm::kNoTargetText);
  EXPECT_TRUE(m_host.source.requests.empty());
}

// The requests on the wire, against the trading server.
class OrderEntryForm : public KvTest::TradingSession {
 protected:
  // The server serves the catalog given, or its sample one.
  explicit OrderEntryForm(std::string catalog = "") : TradingSession(Options(std::move(catalog))) {}
  static KvTest::TradingServerOptions Options(std::string catalog) {
    KvTest::TradingServerOptions options;
    options.catalogXml = std::move(catalog);
    return options;
  }
  void SetUp() override {
    // An ASSERT in SetUp stops the test before Init when the session cannot connect and load.
    ASSERT_TRUE(ConnectAndLoad());
    m_form.Init();
  }
  // Request frames of the user's envelope for a table or transaction.
  std::vector<std::string> Requests(const std::string& opcodeAndTable) {
    // Matches frames by prefix, e.g. "2^NEW_ORDER_EQBR" selects every new-order frame, whatever
    // fields follow.
    return FramesStartingWith("|500^kv`user.user.kv`1^1^" + opcodeAndTable);
  }
  void FillOrderPart(const wchar_t* instrument, const wchar_t* price, const wchar_t* quantity) {
    // ASSERT_TRUE in a void helper only returns from the helper; the test calling it goes on.
    ASSERT_TRUE(m_form.SelectText(IDC_ORDER_INSTRUMENT, instrument));
    m_form.SetText(IDC_ORDER_PRICE, price);
    m_form.SetText(IDC_ORDER_QUANTITY, quantity);
  }
  void Conditional(int kind, const wchar_t* instrument, const wchar_t* level) {
    m_form.SetChecked(IDC_ORDER_CONDITIONAL, true);
    m_form.Select(IDC_ORDER_KIND, kind);
    ASSERT_TRUE(m_form.SelectText(IDC_CONDITION_INSTRUMENT, instrument));
    m_form.SetText(IDC_CONDITION_PRICE, level);
  }
  // Sends the form; true when it went out and the server received the frame
  // (written readably) once more than before.
  bool SendsFrame(const std::string& readable) {
    const std::string frame = Wire(readable);
    // Counted before sending, so a frame identical to one sent earlier in a loop still counts as
    // new.
    const size_t before = m_server.Peer().CountFrames(frame);
    // The wait runs only when Send reports kSent; a refused send returns false without pumping.
    return m_form.Send() == COrderEntryForm::ESendResult::kSent &&
           Pump([&] { return m_server.Peer().CountFrames(frame) > before; });
  }
  // Sends the form; true when it was refused with exactly one box of the text.
  bool Refuses(const std::wstring& text) {
    const size_t before = m_boxes.Shown().size();
    // A send that showed two boxes fails even when the last one matches.
    return m_form.Send() == COrderEntryForm::ESendResult::kKept && m_boxes.Shown().size() == before + 1 &&
           m_boxes.Shown().back().text == text && m_boxes.Shown().back().caption == L"Ошибка";
  }

  // Bound to the session's controller, which the base class builds before this member.
  COrderEntryForm m_form{m_controller};
};

TEST_F(OrderEntryForm, OpensWithTheSessionsListsOnTheDefaultMarket) {
  // The lists fill one another: the market's instruments, the client's accounts on it.
  EXPECT_EQ(m_form.Control(IDC_ORDER_INSTRUMENT).items,
            (std::vector<std::wstring>{L"Газпром", L"Лукойл", L"ОФЗ 26238", L"Сбербанк"}));
  EXPECT_EQ(m_form.GetSelectedText(IDC_ORDER_CLIENT), L"Иванов Иван Иванович");
  EXPECT_EQ(m_form.Control(IDC_ORDER_ACCOUNT).items, std::vector<std::wstring>{kUserAccount});
}

TEST_F(OrderEntryForm, APlainOrderGoesOutAsTheMarketsNewOrderAndComesBackAsARow) {
  // Taken first, so the +1 check does not depend on how many orders the server already held.
  const size_t orders = Table("ORDERS_EQBR").GetRowCount();
  FillOrderPart(L"Сбербанк", L"250.5", L"7");
  m_form.SetChecked(IDC_ORDER_SELL, true);
  EXPECT_EQ(m_form.Send(), COrderEntryForm::ESendResult::kSent);
  EXPECT_TRUE(WaitForFrame(
      "|500^kv`user.user.kv`1^1^2^NEW_ORDER_EQBR`~1`L01-00000F00~2`S~3`EQBR~4`IVANOV~5`250.5~6`7~7`SBER|"));
  // The server must accept the order before its row can come back into the table.
  ASSERT_TRUE(m_server.WaitForAcceptedOrders(1, KvTest::kMustHappenMs));
  EXPECT_TRUE(Pump([&] { return Table("ORDERS_EQBR").GetRowCount() == orders + 1; }));
  EXPECT_TRUE(m_boxes.Shown().empty());
}

// A price or quantity goes out as the number typed, with a point whatever
// the separator typed or the process locale; any other text is refused,
// nothing is sent and the form keeps it.
TEST_F(OrderEntryForm, TypedNumbersGoOutExactlyOrAreRefusedUnderAnyLocale) {
  // Each case appends its price and quantity, then the instrument code closes the frame.
  const std::string head = "|500^kv`user.user.kv`1^1^2^NEW_ORDER_EQBR`~1`L01-00000F00~2`B~3`EQBR~4`IVANOV";
  const std::wstring badPrice = L"Неверное число в поле «Цена»";
  const std::wstring badQuantity = L"Неверное число в поле «Кол-во»";
  // Refused texts cover a thousands space, an exponent, a missing digit before or after the
  // separator and a minus sign; an empty price goes out as an empty field.
  const struct {
    const wchar_t* price;
    const wchar_t* quantity;
    const char* sent;  // the frame's price and quantity; null: refused with the text
    const std::wstring* refusal;
  } cases[] = {
      {L"150,5", L"2", "~5`150.5~6`2", nullptr},   {L"150.5", L"2", "~5`150.5~6`2", nullptr},
      {L"0,05", L"10", "~5`0.05~6`10", nullptr},   {L"", L"2", "~5`~6`2", nullptr},
      {L"1 000", L"2", nullptr, &badPrice},        {L"1e3", L"2", nullptr, &badPrice},
      {L"12abc", L"2", nullptr, &badPrice},        {L",5", L"2", nullptr, &badPrice},
      {L"150,", L"2", nullptr, &badPrice},         {L"-1", L"2", nullptr, &badPrice},
      {L"150,5", L"2,5", nullptr, &badQuantity},   {L"150,5", L"-1", nullptr, &badQuantity},
      {L"150,5", L"1e3", nullptr, &badQuantity},   {L"150,5", L"1 000", nullptr, &badQuantity},
  };
  // Counts the accepted cases over both locales, so the final total shows no refused case sent a
  // frame.
  size_t sent = 0;
  for (const char* locale : kLocales) {
    const CScopedLocale scoped(locale);
    ASSERT_TRUE(scoped.IsSet()) << locale;
    for (const auto& c : cases) {
      // The fields are retyped each pass, so a refused text from the previous case never carries
      // into the next.
      FillOrderPart(L"Сбербанк", c.price, c.quantity);
      const std::wstring typed = std::wstring(c.price) + L" / " + c.quantity;
      if (c.sent != nullptr) {
        EXPECT_TRUE(SendsFrame(head + c.sent + "~7`SBER|")) << locale << " " << typed;
        ++sent;
      } else {
        EXPECT_TRUE(Refuses(*c.refusal)) << locale << " " << typed;
        // A refused send leaves both texts as typed.
        EXPECT_EQ(m_form.GetText(IDC_ORDER_PRICE), c.price) << locale;
        EXPECT_EQ(m_form.GetText(IDC_ORDER_QUANTITY), c.quantity) << locale;
      }
    }
  }
  EXPECT_EQ(Requests("2^NEW_ORDER_EQBR").size(), sent);
}

// A text longer than its field takes is refused, never cut: 255 zeros and
// "150,5" is 150.5, and cut to the field it went out as 1. Nothing is sent,
// the form keeps the text, and a text of the field's length goes out whole.
TEST_F(OrderEntryForm, ATextLongerThanItsFieldIsRefusedAndOneAtItsLengthGoesOutWhole) {
  // 255 zeros and "150,5" make 260 characters, and the quantity has 257 digits; the accepted case
  // below uses 256 characters for each.
  const std::wstring longPrice = std::wstring(255, L'0') + L"150,5";
  const std::wstring longQuantity(257, L'1');
  const struct {
    int kind;  // -1: a plain order
    const std::wstring* price;
    const std::wstring* quantity;
    const wchar_t* refusal;
  } refused[] = {
      {-1, &longPrice, nullptr, L"Неверное число в поле «Цена»"},
      {-1, nullptr, &longQuantity, L"Неверное число в поле «Кол-во»"},
      {COrderEntryForm::kAlert, &longPrice, nullptr, L"Неверное число в поле «Цена <»"},
      {COrderEntryForm::kStopLoss, nullptr, &longQuantity, L"Неверное число в поле «Кол-во»"},
  };
  for (const auto& c : refused) {
    // Unchecked for plain cases, so the kind left by a conditional case does not apply.
    m_form.SetChecked(IDC_ORDER_CONDITIONAL, c.kind >= 0);
    const std::wstring price = c.price ? *c.price : L"150,5";
    const std::wstring quantity = c.quantity ? *c.quantity : L"2";
    // The long price is also typed as the condition level, so the alert case is refused on the
    // condition field, which is read before the order part.
    if (c.kind >= 0) Conditional(c.kind, L"SBER", price.c_str());
    FillOrderPart(L"Сбербанк", price.c_str(), quantity.c_str());
    EXPECT_TRUE(Refuses(c.refusal)) << c.kind << " " << std::wstring(c.refusal);
    EXPECT_EQ(m_form.GetText(IDC_ORDER_PRICE), price) << c.kind;
    EXPECT_EQ(m_form.GetText(IDC_ORDER_QUANTITY), quantity) << c.kind;
  }
  // No refused case sent a frame of either table.
  EXPECT_TRUE(Requests("2^NEW_ORDER_EQBR").empty());
  EXPECT_TRUE(Requests("2^STOPLOSS_EQBR").empty());

  m_form.SetChecked(IDC_ORDER_CONDITIONAL, false);
  FillOrderPart(L"Сбербанк", (std::wstring(251, L'0') + L"150,5").c_str(), std::wstring(256, L'1').c_str());
  EXPECT_TRUE(SendsFrame("|500^kv`user.user.kv`1^1^2^NEW_ORDER_EQBR`~1`L01-00000F00~2`B~3`EQBR~4`IVANOV~5`" +
                         std::string(251, '0') + "150.5~6`" + std::string(256, '1') + "~7`SBER|"));
}

// The account list's item, account and broker reference, goes out whole or
// not at all: cut, the reference would name another one.
TEST_F(OrderEntryForm, AnAccountLongerThanTheRequestTakesIsRefusedAndOneAtItsLengthGoesOutWhole) {
  // head has 17 characters, so atLength has 255 and tooLong 256; the sent frame carries the 238
  // R's as the reference.
  const std::wstring head = L"L01-00000F00  -  ";
  const std::wstring atLength = head + std::wstring(255 - head.size(), L'R');
  const std::wstring tooLong = atLength + L"Z";
  CFormControl& accounts = m_form.Control(IDC_ORDER_ACCOUNT);
  // The items are set on the control directly, without the host's account fill.
  accounts.items = {atLength, tooLong};
  FillOrderPart(L"Сбербанк", L"250.5", L"7");
  m_form.Select(IDC_ORDER_ACCOUNT, 1);
  EXPECT_TRUE(Refuses(L"Слишком длинный счет"));
  EXPECT_EQ(m_form.TakeFocusRequest(), IDC_ORDER_ACCOUNT);
  EXPECT_TRUE(Requests("2^NEW_ORDER_EQBR").empty());
  m_form.Select(IDC_ORDER_ACCOUNT, 0);
  EXPECT_TRUE(SendsFrame("|500^kv`user.user.kv`1^1^2^NEW_ORDER_EQBR`~1`L01-00000F00~2`B~3`EQBR~4`" +
                         std::string(255 - head.size(), 'R') + "~5`250.5~6`7~7`SBER|"));
}

// A conditional order reads only the number fields its kind sends, top to
// bottom, and names the first wrong one by its caption.
TEST_F(OrderEntryForm, AConditionalOrdersNumbersGoOutWithAPointOrNameTheWrongField) {
  // field is the control the refusal gives the focus to. Fields the kind does not send may hold
  // any text: the stop loss leaves the pullback unread, kind 2 also leaves price and quantity
  // unread, and fields are checked from the condition down to the quantity.
  const struct {
    int kind;
    const wchar_t* level;
    const wchar_t* pullback;
    const wchar_t* price;
    const wchar_t* quantity;
    const char* sent;  // null: refused with the text, the field it names given the focus
    const wchar_t* refusal;
    int field;
  } cases[] = {
      {1, L"245,5", L"1,5", L"160,5", L"3",
       "|500^kv`user.user.kv`1^1^2^TAKEPROFIT_EQBR`~3`EQBR~4`SBER~6`3~8`245.5~9`1.5~10`5.3.2012~11`EQBR~12`GAZP"
       "~14`160.5~15`3~16`35~17`L01-00000F00~18`IVANOV|",
       nullptr, 0},
      {0, L"245,5", L"x", L"160,5", L"3",
       "|500^kv`user.user.kv`1^1^2^STOPLOSS_EQBR`~3`EQBR~4`SBER~6`3~8`1~9`245.5~11`5.3.2012~12`EQBR~13`GAZP"
       "~15`160.5~16`3~17`35~18`L01-00000F00~19`IVANOV|",
       nullptr, 0},
      {2, L"245,5", L"x", L"x", L"x",
       "|500^kv`user.user.kv`1^1^2^STOPLOSS_EQBR`~3`EQBR~4`SBER~6`3~8`2~10`245.5~11`5.3.2012~18`L01-00000F00"
       "~19`IVANOV|",
       nullptr, 0},
      {0, L"245,5,", L"1", L"x", L"x", nullptr, L"Неверное число в поле «Цена <»", IDC_CONDITION_PRICE},
      {1, L"245,", L"-1", L"x", L"x", nullptr, L"Неверное число в поле «Цена >»", IDC_CONDITION_PRICE},
      {1, L"245", L"-1", L"160.5", L"3", nullptr, L"Неверное число в поле «Откат (%)»", IDC_PULLBACK},
      {1, L"245", L"1.5", L"x", L"3", nullptr, L"Неверное число в поле «Цена»", IDC_ORDER_PRICE},
      {1, L"245", L"1.5", L"160.5", L"3.0", nullptr, L"Неверное число в поле «Кол-во»", IDC_ORDER_QUANTITY},
      {2, L"1e3", L"1", L"160.5", L"3", nullptr, L"Неверное число в поле «Цена <»", IDC_CONDITION_PRICE},
  };
  for (const char* locale : kLocales) {
    const CScopedLocale scoped(locale);
    ASSERT_TRUE(scoped.IsSet()) << locale;
    for (const auto& c : cases) {
      Conditional(c.kind, L"SBER", c.level);
      m_form.SetChecked(IDC_ORDER_EXPIRES, true);
      m_form.SetExpiry({5, 3, 2012});
      m_form.SetText(IDC_PULLBACK, c.pullback);
      // For an alert the order part is not retyped, so it keeps the previous case's texts.
      if (c.kind != COrderEntryForm::kAlert) FillOrderPart(L"Газпром", c.price, c.quantity);
      if (c.sent != nullptr) {
        EXPECT_TRUE(SendsFrame(c.sent)) << locale << " kind " << c.kind;
        EXPECT_EQ(m_form.TakeFocusRequest(), 0) << locale << " kind " << c.kind;
      } else {
        EXPECT_TRUE(Refuses(c.refusal)) << locale << " kind " << c.kind << " " << std::wstring(c.refusal);
        // A refusal leaves the condition level as typed.
        EXPECT_EQ(m_form.GetText(IDC_CONDITION_PRICE), c.level) << locale;
        EXPECT_EQ(m_form.TakeFocusRequest(), c.field) << locale << " " << std::wstring(c.refusal);
      }
    }
  }
}

TEST_F(OrderEntryForm, ConditionalOrdersGoOutAsRowsOfTheirTables) {
  const struct {
    int kind;
    const char* expected;
  } cases[] = {
      {0, "|500^kv`user.user.kv`1^1^2^STOPLOSS_EQBR`~3`EQBR~4`SBER~6`3~8`1~9`245~11`5.3.2012~12`EQBR~13`GAZP"
          "~15`160.5~16`3~17`35~18`L01-00000F00~19`IVANOV|"},
      {1, "|500^kv`user.user.kv`1^1^2^TAKEPROFIT_EQBR`~3`EQBR~4`SBER~6`3~8`245~9`1.5~10`5.3.2012~11`EQBR~12`GAZP"
          "~14`160.5~15`3~16`35~17`L01-00000F00~18`IVANOV|"},
      {2, "|500^kv`user.user.kv`1^1^2^STOPLOSS_EQBR`~3`EQBR~4`SBER~6`3~8`2~10`245~11`5.3.2012~18`L01-00000F00"
          "~19`IVANOV|"},
  };
  for (const auto& c : cases) {
    // The instrument that triggers is picked by its code, the one ordered by its name.
    Conditional(c.kind, L"SBER", L"245");
    // Every kind gets the same expiry and a pullback of 1.5, but only the take-profit frame
    // carries the pullback.
    m_form.SetChecked(IDC_ORDER_EXPIRES, true);
    m_form.SetExpiry({5, 3, 2012});
    m_form.SetText(IDC_PULLBACK, L"1.5");
    if (c.kind != COrderEntryForm::kAlert) FillOrderPart(L"Газпром", L"160.5", L"3");
    EXPECT_EQ(m_form.Send(), COrderEntryForm::ESendResult::kSent) << c.kind;
    EXPECT_TRUE(WaitForFrame(c.expected)) << c.kind;
  }
  // No kind showed a box.
  EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(OrderEntryForm, WithoutAnAccountOrAKnownInstrumentNothingIsSentAndTheFormKeepsItsTexts) {
  FillOrderPart(L"Сбербанк", L"250.5", L"7");
  // A preset for an instrument the list does not hold clears the selection.
  EXPECT_FALSE(m_form.SelectText(IDC_ORDER_INSTRUMENT, L"Нет такого"));
  // Refused on the instrument first; the account is still selected at this point.
  EXPECT_EQ(m_form.Send(), COrderEntryForm::ESendResult::kKept);
  // Each box names the list to choose in, which then gets the focus.
  EXPECT_EQ(m_form.TakeFocusRequest(), IDC_ORDER_INSTRUMENT);
  // A name the account list does not hold clears its selection the same way.
  EXPECT_FALSE(m_form.SelectText(IDC_ORDER_ACCOUNT, L"L01-00000F01  -  ROMASHKA"));
  EXPECT_EQ(m_form.Send(), COrderEntryForm::ESendResult::kKept);
  EXPECT_EQ(m_form.TakeFocusRequest(), IDC_ORDER_ACCOUNT);
  // One box per send, in order: the instrument, then the account.
  ASSERT_EQ(m_boxes.Shown().size(), 2u);
  EXPECT_EQ(m_boxes.Shown()[0].text, COrderEntryForm::kNoInstrumentText);
  EXPECT_EQ(m_boxes.Shown()[1].text, L"Не выбран счет");
  EXPECT_EQ(m_boxes.Shown()[1].caption, L"Ошибка");
  EXPECT_EQ(m_form.GetText(IDC_ORDER_PRICE), L"250.5");
  EXPECT_TRUE(Requests("2^NEW_ORDER_EQBR").empty());
}

TEST_F(OrderEntryForm, OffLineTheOrderIsNotSentAndTheFormStays) {
  FillOrderPart(L"Сбербанк", L"250.5", L"7");
  // Disconnected after the fields are typed, so only the send itself can fail.
  m_controller.Disconnect();
  EXPECT_EQ(m_form.Send(), COrderEntryForm::ESendResult::kKept);
  ASSERT_FALSE(m_boxes.Shown().empty());
  EXPECT_EQ(m_boxes.Shown().back().text, COrderEntryForm::kNotSentText);
  EXPECT_EQ(m_form.GetText(IDC_ORDER_QUANTITY), L"7");
  // The box names no field: the focus stays where it was.
  EXPECT_EQ(m_form.TakeFocusRequest(), 0);
}

TEST_F(OrderEntryForm, FillFromAnOrderRowAndWithdrawIt) {
  KvDb2::CTable& orders = Table("ORDERS_EQBR");
  KvDb2::CRow row(orders);
  // Relies on the session's orders table already holding order 101.
  orders.GetRow(row, CValue(101));
  m_form.FillFromRow(orders, row);
  EXPECT_FALSE(m_form.IsChecked(IDC_ORDER_CONDITIONAL));
  EXPECT_EQ(m_form.GetSelectedText(IDC_ORDER_INSTRUMENT), L"Сбербанк");
  EXPECT_EQ(m_form.GetSelectedText(IDC_ORDER_ACCOUNT), kUserAccount);
  EXPECT_TRUE(m_form.IsChecked(IDC_ORDER_BUY));
  EXPECT_EQ(m_form.GetText(IDC_ORDER_PRICE), L"249.5");
  EXPECT_EQ(m_form.GetText(IDC_ORDER_QUANTITY), L"10");

  // The withdrawal frame carries the order number, account and board taken from the row.
  EXPECT_TRUE(m_form.ActOnOrder(orders, row));
  EXPECT_TRUE(WaitForFrame("|500^kv`user.user.kv`1^1^2^WITHDRAW_ORDER_EQBR`~1`101~2`L01-00000F00~3`EQBR|"));
}

TEST_F(OrderEntryForm, EditingAnOrderWithdrawsItAndWaitsForTheRemainder) {
  KvDb2::CTable& orders = Table("ORDERS_EQBR");
  KvDb2::CRow row(orders);
  orders.GetRow(row, CValue(101));
  int changes = 0;
  m_form.SetChangedHandler([&] { ++changes; });
  m_form.EditOrder(orders, row);
  EXPECT_TRUE(m_form.IsEditing());
  EXPECT_EQ(m_form.GetPendingOrder(), 101);
  for (int id : {IDC_ORDER_CONDITIONAL, IDC_ORDER_KIND, IDC_ORDER_QUANTITY, IDC_OK})
    EXPECT_FALSE(m_form.IsEnabled(id)) << id;
  // Waits for the changed handler, which runs once the server's change to order 101 arrives; the
  // remainder written back is the full 10.
  ASSERT_TRUE(Pump([&] { return changes > 0; }));
  EXPECT_EQ(m_form.GetPendingOrder(), -1);
  EXPECT_TRUE(m_form.IsEnabled(IDC_ORDER_QUANTITY));
  EXPECT_TRUE(m_form.IsEnabled(IDC_OK));
  EXPECT_EQ(m_form.GetText(IDC_ORDER_QUANTITY), L"10");
  // Filling the form again ends editing: the kind may change again.
  m_form.EditOrder(orders, row);
  EXPECT_TRUE(m_form.IsEditing());
  m_form.FillFromRow(orders, row);
  EXPECT_FALSE(m_form.IsEditing());
  EXPECT_TRUE(m_form.IsEnabled(IDC_ORDER_CONDITIONAL));
  // So does going off-line while the withdrawal is awaited.
  m_form.EditOrder(orders, row);
  EXPECT_TRUE(m_form.IsEditing());
  m_controller.Disconnect();
  // The edit ends only when the disconnection reaches the form, hence the pump.
  EXPECT_TRUE(Pump([&] { return !m_form.IsEditing(); }));
  EXPECT_TRUE(m_form.IsEnabled(IDC_OK));
  EXPECT_EQ(m_form.GetPendingOrder(), -1);
}

TEST_F(OrderEntryForm, AConditionalRowFillsTheConditionAndIsWithdrawnByItsCondition) {
  Conditional(COrderEntryForm::kTakeProfit, L"SBER", L"245");
  m_form.SetText(IDC_PULLBACK, L"1.5");
  m_form.SetChecked(IDC_ORDER_EXPIRES, true);
  m_form.SetExpiry({5, 3, 2012});
  FillOrderPart(L"Газпром", L"160.5", L"3");
  m_form.SetChecked(IDC_ORDER_SELL, true);
  ASSERT_EQ(m_form.Send(), COrderEntryForm::ESendResult::kSent);
  KvDb2::CTable& table = Table("TAKEPROFIT_EQBR");
  // The sent take profit comes back as one row of its own table, with key 1.
  ASSERT_TRUE(Pump([&] { return table.GetRowCount() == 1; }));
  KvDb2::CRow row(table);
  table.GetRow(row, CValue(1));

  // A second form on the same controller, so the fill is checked on a form that never held the
  // typed values.
  COrderEntryForm other(m_controller);
  other.Init();
  other.FillFromRow(table, row);
  EXPECT_TRUE(other.IsChecked(IDC_ORDER_CONDITIONAL));
  EXPECT_EQ(other.GetSelectedText(IDC_ORDER_KIND), L"Тейкпрофит");
  EXPECT_EQ(other.GetSelectedText(IDC_CONDITION_INSTRUMENT), L"Сбербанк");
  EXPECT_EQ(other.GetText(IDC_CONDITION_PRICE), L"245");
  EXPECT_EQ(other.GetText(IDC_PULLBACK), L"1.5");
  EXPECT_TRUE(other.IsChecked(IDC_ORDER_SELL));
  // A take-profit sell captions "<", as kind 1 with sell does in the rules test.
  EXPECT_EQ(other.GetText(IDC_CONDITION_PRICE_LABEL), L"Цена <");
  EXPECT_TRUE(other.IsChecked(IDC_ORDER_EXPIRES));
  EXPECT_TRUE(other.IsEnabled(IDC_ORDER_EXPIRY));
  EXPECT_EQ(other.GetExpiry(), (CFormDate{5, 3, 2012}));
  EXPECT_EQ(other.GetSelectedText(IDC_ORDER_INSTRUMENT), L"Газпром");

  EXPECT_TRUE(other.ActOnOrder(table, row));
  // A conditional row is withdrawn through its own table with the row's key, not through a
  // withdrawal transaction.
  EXPECT_TRUE(WaitForFrame("|500^kv`user.user.kv`1^1^3^TAKEPROFIT_EQBR`1~0`1~7`16|"));
}


// A catalog with the withdrawals of orders entered by the exchange's system
// and of negotiated orders, and a table of negotiated orders.
std::string CatalogWithOtherWithdrawals() {
  std::string catalog = KvTest::SampleCatalogXml();
  // Both share the ordinary withdrawal's four fields and differ in name and type, so the catalog
  // lookup tells them apart by type.
  const std::string transactions =
      "<WITHDRAW_SYSTEM_EQBR type=\"4\" name=\"s\"><parents><EQBR/></parents><struct>"
      "<I_RID num=\"0\"/><I_ORDER_NUMBER num=\"1\"/><I_ACCOUNT num=\"2\"/><I_SECBOARD num=\"3\"/>"
      "</struct></WITHDRAW_SYSTEM_EQBR>"
      "<WITHDRAW_DEAL_EQBR type=\"6\" name=\"d\"><parents><EQBR/></parents><struct>"
      "<I_RID num=\"0\"/><I_ORDER_NUMBER num=\"1\"/><I_ACCOUNT num=\"2\"/><I_SECBOARD num=\"3\"/>"
      "</struct></WITHDRAW_DEAL_EQBR>";
  // Each block goes in front of the closing tag, so it lands inside its section.
  catalog.insert(catalog.find("</transactions>"), transactions);
  const std::string table =
      "<ORDERS_PSEO type=\"11\" addressed=\"1\" name=\"p\"><parents><EQBR/></parents><struct>"
      "<I_ORDER_NUMBER num=\"0\"/><TRADEBOARD num=\"1\"/><I_ACCOUNT num=\"2\"/><I_SYSTEM num=\"3\"/>"
      "<I_ORDER_TYPE num=\"4\"/></struct></ORDERS_PSEO>";
  catalog.insert(catalog.find("</tables>"), table);
  return catalog;
}

class OrderWithdrawals : public OrderEntryForm {
 protected:
  // The extended catalog is handed to the base class, which passes it to the server.
  OrderWithdrawals() : OrderEntryForm(CatalogWithOtherWithdrawals()) {}
  // Sets the number and the two fields that choose the withdrawal, system and order type.
  KvDb2::CRow OrderRow(KvDb2::CTable& table, int64_t number, int32_t system, int32_t type) {
    KvDb2::CRow row(table);
    row.SetField(0, CValue(static_cast<long long>(number)));
    row.SetFieldByAcronym(table, "TRADEBOARD", CValue("EQBR"));
    row.SetFieldByAcronym(table, "I_ACCOUNT", CValue("L01-00000F00"));
    row.SetFieldByAcronym(table, "I_SYSTEM", CValue(system));
    row.SetFieldByAcronym(table, "I_ORDER_TYPE", CValue(type));
    return row;
  }
};

// 5000000000 exceeds 2^32 = 4294967296, so seeing it whole in the frame shows the number was not
// narrowed. System 25 picks the system withdrawal and type 54 on ORDERS_PSEO the deal one, while
// type 54 on ORDERS_EQBR and type 1 on ORDERS_PSEO both go out as the ordinary withdrawal.
TEST_F(OrderWithdrawals, TheOrdersKindChoosesTheWithdrawalAndItsNumberKeepsSixtyFourBits) {
  const struct {
    const char* table;
    int32_t system;
    int32_t type;
    const char* expected;
  } cases[] = {
      {"ORDERS_EQBR", 1, 54, "|500^kv`user.user.kv`1^1^2^WITHDRAW_ORDER_EQBR`~1`5000000000~2`L01-00000F00~3`EQBR|"},
      {"ORDERS_EQBR", 25, 1, "|500^kv`user.user.kv`1^1^2^WITHDRAW_SYSTEM_EQBR`~1`5000000000~2`L01-00000F00~3`EQBR|"},
      {"ORDERS_PSEO", 1, 54, "|500^kv`user.user.kv`1^1^2^WITHDRAW_DEAL_EQBR`~1`5000000000~2`L01-00000F00~3`EQBR|"},
      {"ORDERS_PSEO", 1, 1, "|500^kv`user.user.kv`1^1^2^WITHDRAW_ORDER_EQBR`~1`5000000000~2`L01-00000F00~3`EQBR|"},
  };
  for (const auto& c : cases) {
    KvDb2::CTable& table = Table(c.table);
    EXPECT_TRUE(m_form.ActOnOrder(table, OrderRow(table, 5000000000LL, c.system, c.type))) << c.expected;
    EXPECT_TRUE(WaitForFrame(c.expected)) << c.expected;
  }
}

}  // namespace
