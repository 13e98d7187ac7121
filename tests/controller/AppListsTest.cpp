// The clients, accounts, markets and instruments the order entry and the
// instrument dialogs choose from, read from tables the server filled.

#include <gtest/gtest.h>

#include "tests/controller/AppControllerFixture.h"

namespace {

using KvTest::CFakeCombo;
using KvTest::Wire;

// Names reach the controller as CP1251 bytes inside wire frames, so the Cyrillic names are
// converted before they are built into the rows the fixture delivers.
std::string Cp1251(const std::wstring& text) { return Platform::WideToCp1251(text); }

// Before each test the fixture delivers three CLIENTS rows, four USERS rows and two
// SECURITIES_EQBR rows. In USERS, field 1 is the client number, field 2 the board, field 3 the
// account and field 4 the broker reference.
class Lists : public KvTest::AppControllerTest {
 protected:
  Lists() {
    Deliver(Wire("|2^CLIENTS^~0`11~1`" + Cp1251(L"Иванов И.И.") + "~2`user|"));
    Deliver(Wire("|2^CLIENTS^~0`12~1`" + Cp1251(L"Петров П.П.") + "~2`other|"));
    // Client 13 has the same name as client 11. The client combo test relies on this to check that
    // a repeated name is listed only once.
    Deliver(Wire("|2^CLIENTS^~0`13~1`" + Cp1251(L"Иванов И.И.") + "~2`third|"));
    Deliver(Wire("|2^USERS^~0`1~1`11~2`EQBR~3`L01-001~4`" + Cp1251(L"брокер") + "|"));
    Deliver(Wire("|2^USERS^~0`2~1`11~2`FUTS~3`F-001~4`fut|"));
    Deliver(Wire("|2^USERS^~0`3~1`12~2`EQBR~3`L01-002~4`x|"));
    // This row has no field 4, which gives client 11 an EQBR account with an empty broker
    // reference.
    Deliver(Wire("|2^USERS^~0`4~1`11~2`EQBR~3`L01-003|"));
    Deliver(Wire("|2^SECURITIES_EQBR^~0`1~1`" + Cp1251(L"Сбербанк ао") + "~2`SBER~3`EQBR|"));
    Deliver(Wire("|2^SECURITIES_EQBR^~0`2~1`" + Cp1251(L"Газпром ао") + "~2`GAZP~3`EQBR|"));
  }
};

// The client id starts as kNoClientId, and an unknown login leaves it unchanged. Client 12 is
// found because its field 2 is "other".
TEST_F(Lists, TheUsersOwnClientIsFoundByItsLogin) {
  EXPECT_EQ(m_controller.GetClientId(), CAppController::kNoClientId);
  m_controller.FindClientId(L"nobody");
  EXPECT_EQ(m_controller.GetClientId(), CAppController::kNoClientId);
  m_controller.FindClientId(L"other");
  EXPECT_EQ(m_controller.GetClientId(), 12u);
}

// The combo is pre-filled with "stale". The call log then shows that FillClientCombo resets it and
// wraps its adds in redraw off and on before selecting item 0. Client 13 is dropped because its
// name already came with number 11.
TEST_F(Lists, AClientNameThatRepeatsIsListedOnceWithItsFirstNumber) {
  CFakeCombo combo;
  combo.AddString(L"stale");
  CClientList clients;
  m_controller.FillClientCombo(combo, clients);
  const CClientList expected = {{L"Иванов И.И.", 11}, {L"Петров П.П.", 12}};
  EXPECT_EQ(clients, expected);
  EXPECT_EQ(combo.m_items, (std::vector<std::wstring>{L"Иванов И.И.", L"Петров П.П."}));
  EXPECT_EQ(combo.m_calls, (std::vector<std::string>{"add", "reset", "redraw off", "add", "add", "redraw on", "select 0"}));
}

// Only client 11's EQBR rows (rows 1 and 4) reach the combo, each as account, "  -  " and the
// reference. Row 4, with no reference, ends with the separator. For FUTS, client 12 has no row, so
// the call returns false and empties the list.
TEST_F(Lists, AccountsOfAClientOnABoardShowAccountAndBrokerReference) {
  CFakeCombo combo;
  m_controller.FillAccountCombo(L"EQBR", 11, combo);
  EXPECT_EQ(combo.m_items, (std::vector<std::wstring>{L"L01-001  -  брокер", L"L01-003  -  "}));
  EXPECT_EQ(combo.m_calls.back(), "update");
  EXPECT_EQ(combo.m_selected, 0);
  CAccountList accounts;
  EXPECT_TRUE(m_controller.FillAccountList(11, L"FUTS", accounts));
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].m_rid, 2u);
  EXPECT_EQ(accounts[0].m_client, 11u);
  EXPECT_EQ(accounts[0].m_board, L"FUTS");
  EXPECT_EQ(accounts[0].m_account, L"F-001");
  EXPECT_EQ(accounts[0].m_brokerRef, L"fut");
  EXPECT_FALSE(m_controller.FillAccountList(12, L"FUTS", accounts));
  EXPECT_TRUE(accounts.empty());
}

// Each case gives one SplitAccountText input, the result it should return, and the two outputs it
// should write.
struct SplitCase {
  const wchar_t* text;
  bool result;
  const wchar_t* account;
  const wchar_t* brokerRef;
};
// The text is cut only at the first two-space separator, so "A  -  B  -  C" keeps the rest as the
// reference. A single-spaced " - " does not split. A text with no separator is all account, and an
// empty text returns false.
const SplitCase kSplits[] = {
    {L"L01-001  -  брокер", true, L"L01-001", L"брокер"},
    {L"L01-003  -  ", true, L"L01-003", L""},
    {L"L01-001", true, L"L01-001", L""},
    {L"A  -  B  -  C", true, L"A", L"B  -  C"},
    {L"A - B", true, L"A - B", L""},
    {L"", false, L"", L""},
};

TEST(AccountText, SplitsBackIntoAccountAndBrokerReference) {
  for (const SplitCase& c : kSplits) {
    // Both outputs start as "stale", so each case, including the false one, shows that they are
    // overwritten.
    std::wstring account = L"stale";
    std::wstring brokerRef = L"stale";
    EXPECT_EQ(SplitAccountText(c.text, account, brokerRef), c.result);
    EXPECT_EQ(account, c.account);
    EXPECT_EQ(brokerRef, c.brokerRef);
  }
}

// Сбербанк was delivered first, yet the list and the combo both come out with Газпром first.
TEST_F(Lists, AMarketsInstrumentsMapTheirNameToTheirCode) {
  CFakeCombo combo;
  CInstrumentList instruments;
  m_controller.FillInstrumentCombo(L"EQBR", combo, instruments);
  const CInstrumentList expected = {{L"Газпром ао", L"GAZP"}, {L"Сбербанк ао", L"SBER"}};
  EXPECT_EQ(instruments, expected);
  EXPECT_EQ(combo.m_items, (std::vector<std::wstring>{L"Газпром ао", L"Сбербанк ао"}));
  // A market without rows, and one the catalog does not know.
  EXPECT_FALSE(m_controller.FillInstrumentList(L"FUTS", instruments));
  // NONE is not in the catalog, while FUTS has a table with no rows. Each answer is false, and the
  // list is left empty.
  EXPECT_FALSE(m_controller.FillInstrumentList(L"NONE", instruments));
  EXPECT_TRUE(instruments.empty());
}

// The test runs with an unsorted combo and a sorted one. Stale entries in both the combo and the
// list are replaced. Акции must be selected wherever the combo placed it, so the selection cannot
// rely on the index at which it was added.
TEST_F(Lists, TheDefaultMarketIsSelectedWhereTheComboPutIt) {
  for (bool sorted : {false, true}) {
    CFakeCombo combo(sorted);
    combo.AddString(L"stale");
    CMarketList markets = {{L"stale", L"X"}};
    m_controller.FillMarketCombo(combo, markets);
    const CMarketList expected = {{L"Акции", L"EQBR"}, {L"Избранное", L"FEV"}, {L"Фьючерсы", L"FUTS"}};
    EXPECT_EQ(markets, expected);
    EXPECT_EQ(combo.m_items.size(), 3u) << sorted;
    EXPECT_EQ(combo.Selected(), L"Акции") << sorted;
  }
}

// A market whose instruments two tables claim, and no default market.
const char kTwoInstrumentTables[] = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="000002.00" name="Two">
 <acronyms><I_RID fieldtype="9"/><I_NAME fieldtype="2"/><I_SHORTNAME fieldtype="2"/></acronyms>
 <markets><MMVB name="Z"/><RTS name="A"/></markets>
 <tables>
  <SEC_A type="4"><parents><MMVB/></parents><struct><I_RID num="0"/><I_NAME num="1"/><I_SHORTNAME num="2"/></struct></SEC_A>
  <SEC_B type="4"><parents><MMVB/></parents><struct><I_RID num="0"/><I_NAME num="1"/><I_SHORTNAME num="2"/></struct></SEC_B>
 </tables>
</catalog>
)";

// The controller is built from the two-table catalog above instead of the fixture's default
// catalog.
class AmbiguousLists : public KvTest::AppControllerTest {
 protected:
  AmbiguousLists() : AppControllerTest(kTwoInstrumentTables) {}
};

// SEC_A already holds a row, but because SEC_A and SEC_B both name MMVB as their parent, no
// instrument list is given. With no default market, the combo selects item 0.
TEST_F(AmbiguousLists, TwoInstrumentTablesGiveNoListAndNoDefaultMarketSelectsTheFirst) {
  Deliver(Wire("|2^SEC_A^~0`1~1`A~2`a|"));
  CInstrumentList instruments;
  EXPECT_FALSE(m_controller.FillInstrumentList(L"MMVB", instruments));
  EXPECT_TRUE(instruments.empty());
  CFakeCombo combo;
  CMarketList markets;
  m_controller.FillMarketCombo(combo, markets);
  EXPECT_EQ(combo.m_selected, 0);
}

}  // namespace
