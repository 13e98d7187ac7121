// The order book on screen: the level the user chose keeps its highlight
// while the book is refreshed around it, also when the whole book is sent
// again over more than one drain of the queue; it is highlighted only while
// the book has it, and a blank row chosen lights no level that fills it. The
// keys go on from where the chosen row stood, lit or not.

#include "app/orderbook/OrderBookView.h"

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "controller/AppController.h"
#include "controller/KeyedSubscriptions.h"
#include "platform/wx/WxWindows.h"
#include "tests/support/Timeouts.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

class CBooks : public CKeyedSubscriptions {
 protected:
  void OnFirstSubscribe(const std::string&, const std::string&, bool) override {}
  void OnLastUnsubscribe(const std::string&, const std::string&, bool) override {}
};

constexpr char kTable[] = "BOOK";
constexpr char kInstrument[] = "SBER";

class OrderBookViewWxTest : public testing::Test {
 protected:
  void SetUp() override {
    m_frame = new wxFrame(nullptr, wxID_ANY, "KvClient");
    m_frame->SetClientSize(480, 400);
    CConfigNode node("orderbook");
    m_view->Create(&node, Platform::ToHwnd(m_frame), RECT{0, 0, 480, 400});
    m_books.Subscribe(CBookKey{kTable, kInstrument}, m_view.get());
    m_frame->Show();
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*m_frame)) << "the frame is never laid out";
  }
  void TearDown() override {
    m_view.reset();
    KvTest::DestroyAllTopLevels();
  }

  // A level inserted; returns its entry's key.
  uint32_t Put(int side, double price) {
    const uint32_t key = m_nextKey++;
    m_keys.push_back(key);
    auto entry = std::make_unique<COrderBookEntry>();
    entry->m_key = key;
    entry->m_side = CValue(side);
    entry->m_price = CValue(price);
    entry->m_volume = CValue(10u);
    m_books.ApplyRow(kTable, kInstrument, std::move(entry), true);
    return key;
  }
  void Put(std::initializer_list<std::pair<int, double>> levels) {
    for (const auto& [side, price] : levels) Put(side, price);
  }
  void RemoveAll() {
    for (const uint32_t key : m_keys) m_books.RemoveRow(kTable, key);
    m_keys.clear();
  }
  // The event loop runs, as it does between two drains of the controller's
  // queue: whatever the book's changes left queued for later has run.
  void EndDrain() {
    auto ran = std::make_shared<bool>(false);
    m_view->GetGrid()->CallAfter([ran] { *ran = true; });
    ASSERT_TRUE(KvTest::PumpUntil([&] { return *ran; }, KvTest::kMustHappenMs));
  }
  // The server sends the book again: every level deleted, the drain ends,
  // and the next one inserts the levels.
  void ResendOverTwoDrains(std::initializer_list<std::pair<int, double>> levels) {
    RemoveAll();
    EndDrain();
    Put(levels);
  }
  // The price of the highlighted row; 0 for none.
  double SelectedPrice() {
    const wxArrayInt rows = m_view->GetGrid()->GetSelectedRows();
    EXPECT_LE(rows.size(), 1u);
    const COrderBookEntry* entry = rows.empty() ? nullptr : m_view->GetLayout().EntryAt(rows[0]);
    return entry ? entry->m_price.ToDouble() : 0.0;
  }
  void Click(int row) { KvTest::ClickCell(*m_view->GetGrid(), row, COrderBookLayout::kPrice); }
  void Key(int code) { KvTest::PressKey(*m_view->GetGrid(), code); }

  CAppController m_controller;
  CBooks m_books;
  std::unique_ptr<COrderBookView> m_view = std::make_unique<COrderBookView>(m_controller, nullptr);
  wxFrame* m_frame = nullptr;
  uint32_t m_nextKey = 1;
  std::vector<uint32_t> m_keys;
};

}  // namespace

TEST_F(OrderBookViewWxTest, TheSelectedLevelStaysWhileTheBookHasIt) {
  Put({{0, 97.0}, {0, 98.0}, {0, 99.0}, {1, 101.0}, {1, 102.0}});
  ASSERT_EQ(m_view->GetGrid()->GetNumberRows(), 6);
  Click(1);
  ASSERT_EQ(SelectedPrice(), 98.0) << "the click selected no level";

  // The server sends the book again in one burst: every level deleted, then
  // the new ones, one of them a better buy price that moves 98 up a row.
  RemoveAll();
  Put({{0, 96.0}, {0, 97.0}, {0, 98.0}, {0, 99.0}, {0, 99.5}, {1, 101.0}});
  EXPECT_EQ(SelectedPrice(), 98.0);
  EXPECT_EQ(m_view->GetGrid()->GetCurrentRow(), 2);
  // A move of the selection would be queued: once the queue has run, it would show.
  EXPECT_TRUE(KvTest::PumpUntilQueueHasRun());
  EXPECT_EQ(SelectedPrice(), 98.0);
  KvTest::SaveScreenshot(m_frame, "order_book_level_kept");

  // The keys walk from where the level stands, and the walked-to level is
  // the one kept.
  Key(WXK_DOWN);
  EXPECT_EQ(SelectedPrice(), 99.0);
  Put(0, 99.8);
  EXPECT_EQ(SelectedPrice(), 99.0);
  EXPECT_EQ(m_view->GetSelectedLevel()->price, 99.0);
}

// The drain stops after its budget: the deletes of a resend can be applied,
// and the event loop run, before its inserts arrive.
TEST_F(OrderBookViewWxTest, TheChosenLevelComesBackLitAfterAResendSplitOverTwoDrains) {
  Put({{0, 97.0}, {0, 98.0}, {0, 99.0}, {1, 101.0}, {1, 102.0}});
  Click(1);
  ASSERT_EQ(SelectedPrice(), 98.0) << "the click selected no level";

  ResendOverTwoDrains({{0, 96.0}, {0, 97.0}, {0, 98.0}, {0, 99.0}, {0, 99.5}, {1, 101.0}});
  EXPECT_EQ(SelectedPrice(), 98.0);
  EXPECT_EQ(m_view->GetGrid()->GetCurrentRow(), 2);

  // Its entry alone goes and, a drain later, comes back.
  const uint32_t key = m_keys[2];
  m_books.RemoveRow(kTable, key);
  EXPECT_TRUE(m_view->GetGrid()->GetSelectedRows().empty()) << "a level the book lacks is lit";
  EXPECT_TRUE(m_view->GetSelectedLevel());
  EndDrain();
  Put(0, 98.0);
  EXPECT_EQ(SelectedPrice(), 98.0);
}

TEST_F(OrderBookViewWxTest, ABlankRowChosenStaysUnlitWhenLevelsFillIt) {
  // The half is 3: rows 4 and 5 below the one sell are blank.
  Put({{0, 97.0}, {0, 98.0}, {0, 99.0}, {1, 101.0}});
  ASSERT_EQ(m_view->GetGrid()->GetNumberRows(), 6);
  ASSERT_EQ(m_view->GetLayout().EntryAt(5), nullptr);
  Click(5);
  EXPECT_FALSE(m_view->GetSelectedLevel());

  Put({{1, 102.0}, {1, 103.0}});
  ASSERT_NE(m_view->GetLayout().EntryAt(5), nullptr);
  EXPECT_TRUE(m_view->GetGrid()->GetSelectedRows().empty());
  EndDrain();
  EXPECT_TRUE(m_view->GetGrid()->GetSelectedRows().empty());
}

// Another row chosen replaces the level: the old one coming back with a
// resend is not lit again.
TEST_F(OrderBookViewWxTest, AnotherRowChosenDropsTheLevel) {
  const struct {
    const char* how;
    std::function<void()> choose;
    double lit;  // 0: none
  } cases[] = {
      {"click on another level", [this] { Click(2); }, 99.0},
      {"key to another level", [this] { Key(WXK_UP); }, 97.0},
      {"click on a blank row", [this] { Click(5); }, 0.0},
  };
  for (const auto& c : cases) {
    Put({{0, 97.0}, {0, 98.0}, {0, 99.0}, {1, 101.0}});
    Click(1);
    ASSERT_EQ(SelectedPrice(), 98.0) << c.how;
    c.choose();
    ResendOverTwoDrains({{0, 97.0}, {0, 98.0}, {0, 99.0}, {1, 101.0}, {1, 102.0}, {1, 103.0}});
    EXPECT_EQ(SelectedPrice(), c.lit) << c.how;
    if (c.lit == 0.0) {
      EXPECT_TRUE(m_view->GetGrid()->GetSelectedRows().empty()) << c.how;
    }
    RemoveAll();
  }
}

// The demo moves prices every half second: the level the keys stand on can
// leave the book between two presses. The next key goes on from where it
// stood, not from the top, so the walk is no race with the feed.
TEST_F(OrderBookViewWxTest, TheKeysGoOnFromWhereALevelThatLeftStood) {
  const struct {
    int row;  // the level's row, reached with the keys
    int key;
    double lit;
  } cases[] = {
      {1, WXK_DOWN, 99.0}, {1, WXK_UP, 97.0},
      // The best of the lower side leaves: the sides still meet around its place.
      {3, WXK_UP, 99.0}, {3, WXK_DOWN, 102.0},
  };
  for (const auto& c : cases) {
    // Rows 0 to 4 in the order put.
    Put({{0, 97.0}, {0, 98.0}, {0, 99.0}, {1, 101.0}, {1, 102.0}});
    EndDrain();
    Key(WXK_HOME);
    for (int i = 0; i < c.row; ++i) Key(WXK_DOWN);
    const uint32_t chosen = m_keys[static_cast<size_t>(c.row)];
    const double price = SelectedPrice();
    ASSERT_NE(price, 0.0) << c.row;

    m_books.RemoveRow(kTable, chosen);
    std::erase(m_keys, chosen);
    EndDrain();
    EXPECT_TRUE(m_view->GetGrid()->GetSelectedRows().empty()) << "a level the book lacks is lit";
    Key(c.key);
    EXPECT_EQ(SelectedPrice(), c.lit) << price << " left, key " << c.key;
    ASSERT_TRUE(m_view->GetSelectedLevel()) << price << " left, key " << c.key;
    EXPECT_EQ(m_view->GetSelectedLevel()->price, c.lit) << price << " left, key " << c.key;
    RemoveAll();
    EndDrain();
  }
}

// A blank row the keys reached keeps its place while the levels change
// elsewhere: it stays lit and the keys go on from it.
TEST_F(OrderBookViewWxTest, ABlankRowChosenKeepsItsPlaceThroughUpdatesElsewhere) {
  const struct {
    int key;
    int row;
  } cases[] = {{WXK_DOWN, 5}, {WXK_UP, 3}};
  for (const auto& c : cases) {
    // The half is 3: rows 4 and 5 below the one sell are blank.
    Put({{0, 97.0}, {0, 98.0}, {0, 99.0}, {1, 101.0}});
    EndDrain();
    Key(WXK_HOME);
    for (int i = 0; i < 4; ++i) Key(WXK_DOWN);
    ASSERT_EQ(m_view->GetGrid()->GetCurrentRow(), 4);
    ASSERT_EQ(m_view->GetLayout().EntryAt(4), nullptr);

    // The worst buy price moves.
    m_books.RemoveRow(kTable, m_keys[0]);
    m_keys.erase(m_keys.begin());
    EndDrain();
    Put(0, 96.0);
    EndDrain();
    EXPECT_EQ(m_view->GetGrid()->GetCurrentRow(), 4) << "key " << c.key;
    Key(c.key);
    EXPECT_EQ(m_view->GetGrid()->GetCurrentRow(), c.row) << "key " << c.key;
    RemoveAll();
    EndDrain();
  }
}
