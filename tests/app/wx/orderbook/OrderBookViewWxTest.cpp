// The order book on screen: the level the user chose keeps its highlight
// while the book is refreshed around it, also when the whole book is sent
// again over more than one drain of the queue; it is highlighted only while
// the book has it, and a blank row chosen lights nothing.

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
    KvTest::PumpFor(50);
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
  KvTest::PumpFor(50);
  EXPECT_EQ(SelectedPrice(), 98.0);
  m_view->GetGrid()->Refresh();
  KvTest::PumpFor(50);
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
