// The application controller without a connection: status boxes, the
// special market, routing of replies, subscription codes, the security
// failure, catalog objects, window texts, views opened by commands and the
// order of teardown.

#include "controller/AppController.h"

#include <gtest/gtest.h>

#include "KvSecureKernel/KeyStore.h"
#include "controller/Instrument.h"
#include "controller/OrderBookFeed.h"
#include "tests/KvSecureKernel/KeyFixture.h"
#include "tests/controller/AppControllerFixture.h"

namespace {

using KvTest::AppControllerTest;
using KvTest::CFakeView;
using KvTest::CFakeWindowText;
using KvTest::Wire;

// Attributes and field texts are stored as code page 1251 bytes, so expected wide texts are
// converted before comparing.
std::string Cp1251(const std::wstring& text) { return Platform::WideToCp1251(text); }

class AppStatus : public AppControllerTest {
 protected:
  // Posts a disconnection event and then handles queued events until ProcessEvent returns false,
  // so any box the event causes has been shown when this returns.
  void Disconnected() {
    m_controller.PostEvent(std::make_unique<CControllerEvent>(CControllerEvent::kDisconnected), nullptr);
    while (m_controller.ProcessEvent()) {
    }
  }
  // Each matching caption adds 1 through the bool, giving the number of boxes shown so far with
  // that caption.
  size_t Boxes(const std::wstring& caption) const {
    size_t count = 0;
    for (const auto& box : m_boxes.Shown()) count += box.caption == caption;
    return count;
  }
};

struct LoginErrorCase {
  const char* code;
  bool connectionLostBox;
};
// Codes 2 and 19 silence the connection-lost box that follows them; code 12 is an error that does
// not.
const LoginErrorCase kLoginErrors[] = {{"2", false}, {"19", false}, {"12", true}};

// Boxes pile up across cases, so each case counts from the totals taken before it. One error box
// with MB_ICONHAND comes first. Then the first disconnection shows the lost box only when
// connectionLostBox is set, and the second disconnection always shows it.
TEST_F(AppStatus, AnErrorThatEndsTheLoginSilencesOnlyTheNextConnectionLostBox) {
  for (const LoginErrorCase& c : kLoginErrors) {
    const size_t errors = Boxes(L"Ошибка!");
    const size_t lost = Boxes(L"Внимание!");
    Deliver(Wire(std::string("|200^") + c.code + "^detail^extra|"));
    ASSERT_EQ(Boxes(L"Ошибка!"), errors + 1) << c.code;
    EXPECT_EQ(m_boxes.Shown().back().style, MB_ICONHAND);
    Disconnected();
    EXPECT_EQ(Boxes(L"Внимание!"), lost + (c.connectionLostBox ? 1 : 0)) << c.code;
    // The flag is set again: the next disconnection is shown.
    Disconnected();
    EXPECT_EQ(Boxes(L"Внимание!"), lost + (c.connectionLostBox ? 2 : 1)) << c.code;
    EXPECT_EQ(m_boxes.Shown().back().text, L"Связь потеряна.");
    EXPECT_EQ(m_boxes.Shown().back().style, MB_ICONEXCLAMATION);
  }
}

// The box text is the status text, the detail and the extra joined with ". ".
TEST_F(AppStatus, AnErrorBoxJoinsTheThreeTexts) {
  Deliver(Wire("|200^12^" + Cp1251(L"поле") + "^x|"));
  ASSERT_EQ(m_boxes.Shown().size(), 1u);
  EXPECT_EQ(m_boxes.Shown()[0].text, L"Ошибка в формате протокола. поле. x");
  // A status that is not an error shows nothing.
  Deliver(Wire("|200^52^12:00:00^01.02.2026|"));
  EXPECT_EQ(m_boxes.Shown().size(), 1u);
}

// The expected list leaves out the first item of each field, "FE" and "skipped", and holds the
// other items sorted, each used as both name and code. The list is asked for under "FEV".
TEST_F(AppControllerTest, Message224ListsTheSpecialMarketFromItsUsFields) {
  Deliver(Wire("|224^FE`SBER`GAZP^skipped`AFLT|"));
  CInstrumentList list;
  EXPECT_TRUE(m_controller.FillInstrumentList(L"FEV", list));
  const CInstrumentList expected = {{L"AFLT", L"AFLT"}, {L"GAZP", L"GAZP"}, {L"SBER", L"SBER"}};
  EXPECT_EQ(list, expected);
  // The next message replaces the list; one without values empties it.
  Deliver(Wire("|224^FE|"));
  // With an empty list, FillInstrumentList returns false and leaves the output empty.
  EXPECT_FALSE(m_controller.FillInstrumentList(L"FEV", list));
  EXPECT_TRUE(list.empty());
}

TEST_F(AppControllerTest, OnlyCatalogRepliesReachTheCatalogParts) {
  Deliver(Wire("|220^CATALOG^~3`1~4`AAAA|"));
  EXPECT_EQ(m_controller.GetCatalogPartCount(), 1u);
  // A second field other than CATALOG, or no fields at all, adds no part, so the count stays at
  // one.
  Deliver(Wire("|220^7^~3`2~4`BBBB|"));
  Deliver(Wire("|220|"));
  EXPECT_EQ(m_controller.GetCatalogPartCount(), 1u);
}

struct CodeCase {
  int32_t type;
  uint32_t code;
};
// Types 4, 10 and 11 map to code 101; every other type listed, including the unknown 37, maps to
// 0.
const CodeCase kCodes[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 101}, {10, 101}, {11, 101}, {37, 0}};

TEST_F(AppControllerTest, QuotesAndAllTradesAreNeverSubscribedWhole) {
  for (const CodeCase& c : kCodes) EXPECT_EQ(m_controller.GetSubscriptionCode(c.type), c.code) << c.type;
}

// The client key file is written with Options(true, false) and handed to CreateSecurity.
// Decrypting bytes that are no block then fails, empties the output and shows one "error" box with
// MB_ICONHAND, while encrypting still succeeds without a box.
TEST_F(AppControllerTest, ASecurityFailureIsShownAndNothingComesOut) {
  const std::string clientFile = m_directory.File("client.key").string();
  const std::string serverFile = m_directory.File("server.key").string();
  ASSERT_TRUE(KvSecure::WriteKeyFilePair(clientFile, KvTest::kClient, serverFile, KvTest::kServer,
                                         KvTest::Options(true, false)));
  m_controller.CreateSecurity("", clientFile, KvTest::kClient, KvTest::kServer);
  // Starting from a non-empty string shows that the failure clears the output rather than leaving
  // it as it was.
  std::string output = "stale";
  EXPECT_FALSE(m_controller.Crypt("not a block", output, false, nullptr));
  EXPECT_TRUE(output.empty());
  ASSERT_EQ(m_boxes.Shown().size(), 1u);
  EXPECT_EQ(m_boxes.Shown()[0].caption, L"error");
  EXPECT_EQ(m_boxes.Shown()[0].style, MB_ICONHAND);
  // Encryption still works, and shows nothing.
  EXPECT_TRUE(m_controller.Crypt("plain", output, true, nullptr));
  EXPECT_FALSE(output.empty());
  EXPECT_EQ(m_boxes.Shown().size(), 1u);
}

TEST_F(AppControllerTest, CatalogTablesByTypeAndParent) {
  std::vector<std::string> names;
  // The names vector is filled anew for each type, so each check sees only that type's tables.
  m_controller.GetTablesOfType(16, names);
  EXPECT_EQ(names, std::vector<std::string>{"MARGIN"});
  m_controller.GetTablesOfType(3, names);
  EXPECT_EQ(names, (std::vector<std::string>{"ORDERBOOK_EQBR", "ORDERBOOK_FUTS"}));
  // FindTableName overwrites the name and sets it empty when the parent has no table of the type,
  // as with FEV.
  std::string name = "stale";
  m_controller.FindTableName(name, "FUTS", 3);
  EXPECT_EQ(name, "ORDERBOOK_FUTS");
  m_controller.FindTableName(name, "FEV", 3);
  EXPECT_EQ(name, "");
}

// With no look-up name the window text is stored as text. With DIRECTION the text is looked up,
// and the field holds the key found, 4 here. The text limit is 256 characters: 255 plus one fit
// whole. The checks use field indexes 1, 6 and 4 for I_ACCOUNT, I_QUANTITY and I_BROKERREF.
TEST_F(AppControllerTest, WindowTextGoesIntoTheFieldAsTextOrAsTheLookUpKey) {
  KvDb2::CRow row(Table("NEW_ORDER_EQBR"));
  CFakeWindowText account(L"L01-00000F00");
  m_controller.WndTextToField(account, row, "NEW_ORDER_EQBR", "I_ACCOUNT", "");
  EXPECT_STREQ(row.GetField(1).ToText(), "L01-00000F00");
  CFakeWindowText side(L"Продажа");
  m_controller.WndTextToField(side, row, "NEW_ORDER_EQBR", "I_QUANTITY", "DIRECTION");
  EXPECT_EQ(row.GetField(6).ToInt32(), 4);
  // A text of 256 characters goes in whole; one longer is refused, never cut,
  // and the field keeps what it held.
  CFakeWindowText atLimit(std::wstring(255, L'x') + L"я");
  m_controller.WndTextToField(atLimit, row, "NEW_ORDER_EQBR", "I_BROKERREF", "");
  // The final wide character becomes the single byte 0xFF in the field, so this text of 256
  // characters fills 256 bytes.
  EXPECT_EQ(std::string(row.GetField(4).ToText()), std::string(255, 'x') + "\xFF");
  // Both one character over the limit and far over it must be refused with the same exception.
  for (size_t length : {257u, 300u}) {
    CFakeWindowText tooLong(std::wstring(length, L'y'));
    try {
      m_controller.WndTextToField(tooLong, row, "NEW_ORDER_EQBR", "I_BROKERREF", "");
      // ADD_FAILURE instead of FAIL keeps the loop going, so the check that the field kept its
      // value still runs.
      ADD_FAILURE() << length << " characters went in";
    } catch (const Win32::CException& e) {
      EXPECT_STREQ(e.GetWhere(), L"WndTextToField");
      EXPECT_STREQ(e.GetWhat(), L"Text too long");
    }
    EXPECT_EQ(std::string(row.GetField(4).ToText()), std::string(255, 'x') + "\xFF") << length;
  }
  try {
    m_controller.WndTextToField(account, row, "NEW_ORDER_EQBR", "I_LAST", "");
    FAIL() << "an acronym the table lacks";
  } catch (const Win32::CException& e) {
    EXPECT_STREQ(e.GetWhere(), L"WndTextToField");
    EXPECT_STREQ(e.GetWhat(), L"Invalid acronym");
  }
}

// Views by command.
class AppViews : public AppControllerTest {
 protected:
  // The window manager comes from the fake maker, which keeps a pointer to it; Manager() is valid
  // only after this call.
  AppViews() { m_controller.CreateWindowManager(this, RECT{0, 0, 240, 300}); }
  KvTest::CFakeWindowManager& Manager() { return *m_maker.m_manager; }
  // Every view in these tests comes from CFakeViewMaker, so the cast holds. The node is the one
  // the view was created from, without its id and active attributes.
  static CConfigNode* NodeOf(IWorkspaceView* view) { return static_cast<CFakeView*>(view)->m_node.get(); }
};

struct TableCommandCase {
  int command;
  const char* attribute;
  const char* value;
};
const TableCommandCase kTableCommands[] = {
    {CAppController::kQuotesCommand, "composite", "1"},      {CAppController::kPortfolioCommand, "composite", "10"},
    {CAppController::kOrdersCommand, "composite", "11"},     {CAppController::kTradesCommand, "composite", "12"},
    {CAppController::kStopLossesCommand, "composite", "14"}, {CAppController::kTakeProfitsCommand, "composite", "15"},
    {CAppController::kMarginCommand, "table", "MARGIN"},
};

// Creating the window manager makes one workspace. Each command's first call opens a view with the
// expected attribute; a second call returns the same view and only adds one activation. So the
// manager ends with one entry per command, and the order entry view is found by
// kOrderEntryCommand.
TEST_F(AppViews, EachCommandOpensOneViewAndThenOnlyBringsItForward) {
  EXPECT_EQ(Manager().m_workspacesCreated, 1);
  for (const TableCommandCase& c : kTableCommands) {
    IWorkspaceView* view = m_controller.OpenTableView(c.command);
    ASSERT_NE(view, nullptr) << c.command;
    EXPECT_EQ(NodeOf(view)->GetName(), "table");
    EXPECT_EQ(NodeOf(view)->GetAttribute(c.attribute), c.value) << c.command;
    const int activations = Manager().m_activations;
    EXPECT_EQ(m_controller.OpenTableView(c.command), view);
    EXPECT_EQ(Manager().m_activations, activations + 1);
  }
  EXPECT_EQ(Manager().m_entries.size(), std::size(kTableCommands));
  IWorkspaceView* order = m_controller.OpenOrderEntry();
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(NodeOf(order)->GetName(), "order");
  EXPECT_EQ(m_controller.OpenOrderEntry(), order);
  EXPECT_EQ(Manager().FindByCommand(CAppController::kOrderEntryCommand), order);
}

// When the maker refuses the kind, OpenOrderEntry returns null, no command is bound and no entry
// is added; the quotes view keeps its binding.
TEST_F(AppViews, AViewThatCannotBeMadeBindsNothing) {
  IWorkspaceView* quotes = m_controller.OpenTableView(CAppController::kQuotesCommand);
  ASSERT_NE(quotes, nullptr);
  m_maker.m_refused = {EViewKind::kOrderEntry};
  EXPECT_EQ(m_controller.OpenOrderEntry(), nullptr);
  EXPECT_EQ(Manager().FindByCommand(CAppController::kOrderEntryCommand), nullptr);
  EXPECT_EQ(Manager().FindByCommand(CAppController::kQuotesCommand), quotes);
  EXPECT_EQ(Manager().m_entries.size(), 1u);
}

// The order book view carries the market and the instrument's short name as 1251 bytes, and it
// gets the controller's order book feed. The chart is made with a null feed. kQuotesCommand opens
// no instrument view.
TEST_F(AppViews, APickedInstrumentOpensItsBookByTheNameItsRowsCarry) {
  const CInstrument instrument(L"Сбербанк ао", L"SBER");
  IWorkspaceView* book = m_controller.OpenInstrumentView(CAppController::kOrderBookCommand, L"EQBR", instrument);
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(NodeOf(book)->GetName(), "orderbook");
  EXPECT_EQ(NodeOf(book)->GetAttribute("market"), "EQBR");
  EXPECT_EQ(NodeOf(book)->GetAttribute("shortname"), Cp1251(L"Сбербанк ао"));
  ASSERT_EQ(m_maker.m_feeds.size(), 1u);
  EXPECT_EQ(m_maker.m_feeds[0], m_controller.GetOrderBookFeed());
  IWorkspaceView* chart = m_controller.OpenInstrumentView(CAppController::kChartCommand, L"FUTS", instrument);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(NodeOf(chart)->GetName(), "graph");
  EXPECT_EQ(NodeOf(chart)->GetAttribute("shortname"), Cp1251(L"Сбербанк ао"));
  EXPECT_EQ(m_maker.m_feeds[1], nullptr);
  EXPECT_EQ(m_controller.OpenInstrumentView(CAppController::kQuotesCommand, L"EQBR", instrument), nullptr);
}

// Each view records, as it is destroyed, whether the feed, loader, registry and data source still
// exist. Both records being true shows Shutdown destroys the views before those objects;
// afterwards the manager and the feed are gone.
TEST_F(AppViews, ViewsGoBeforeTheFeedAndTheLoaderTheyUse) {
  std::vector<bool> alive;
  m_maker.m_onDestroy = [&] {
    alive.push_back(m_controller.GetOrderBookFeed() != nullptr && m_controller.GetHistoryLoader() != nullptr &&
                    m_controller.GetSubscriptionRegistry() != nullptr && m_controller.GetDataSource() != nullptr);
  };
  m_controller.OpenInstrumentView(CAppController::kOrderBookCommand, L"EQBR", CInstrument(L"A", L"B"));
  m_controller.OpenOrderEntry();
  m_controller.Shutdown();
  EXPECT_EQ(alive, (std::vector<bool>{true, true}));
  EXPECT_EQ(m_controller.GetWindowManager(), nullptr);
  EXPECT_EQ(m_controller.GetOrderBookFeed(), nullptr);
}

// A catalog without a table of the margin's type.
class AppViewsWithoutMargin : public AppControllerTest {
 protected:
  // Starts from the small catalog, which has no table of the margin's type.
  AppViewsWithoutMargin() : AppControllerTest(KvTest::kCatalog) {
    m_controller.CreateWindowManager(this, RECT{});
  }
};

TEST_F(AppViewsWithoutMargin, TheMarginCommandOpensNothing) {
  // With no margin table, the command returns null and the maker is never asked for a view.
  EXPECT_EQ(m_controller.OpenTableView(CAppController::kMarginCommand), nullptr);
  EXPECT_TRUE(m_maker.m_made.empty());
}

}  // namespace
