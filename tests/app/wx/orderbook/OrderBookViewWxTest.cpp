// The order book on screen: the level the user selected keeps its highlight
// while the book is refreshed around it, also when the whole book is sent
// again, and gives it up once the level is really gone.

#include "app/orderbook/OrderBookView.h"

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

  void Put(uint32_t key, int side, double price) {
    auto entry = std::make_unique<COrderBookEntry>();
    entry->m_key = key;
    entry->m_side = CValue(side);
    entry->m_price = CValue(price);
    entry->m_volume = CValue(10u);
    m_books.ApplyRow(kTable, kInstrument, std::move(entry), true);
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
};

}  // namespace

TEST_F(OrderBookViewWxTest, TheSelectedLevelStaysWhileTheBookHasIt) {
  Put(1, 0, 97.0);
  Put(2, 0, 98.0);
  Put(3, 0, 99.0);
  Put(4, 1, 101.0);
  Put(5, 1, 102.0);
  ASSERT_EQ(m_view->GetGrid()->GetNumberRows(), 6);
  Click(1);
  ASSERT_EQ(SelectedPrice(), 98.0) << "the click selected no level";

  // The server sends the book again: every level deleted, then the new
  // ones, one of them a better buy price that moves 98 up a row.
  for (uint32_t key = 1; key <= 5; ++key) m_books.RemoveRow(kTable, key);
  const std::pair<int, double> levels[] = {{0, 96.0}, {0, 97.0}, {0, 98.0}, {0, 99.0}, {0, 99.5}, {1, 101.0}};
  uint32_t key = 10;
  for (const auto& [side, price] : levels) Put(key++, side, price);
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
  Put(key++, 0, 99.8);
  EXPECT_EQ(SelectedPrice(), 99.0);
  EXPECT_EQ(m_view->GetSelectedLevel()->price, 99.0);

  // Its entry goes: nothing is selected, and once the changes are applied
  // the level is given up, so the same price coming later is not selected.
  m_books.RemoveRow(kTable, 13);
  EXPECT_EQ(SelectedPrice(), 0.0);
  EXPECT_TRUE(KvTest::PumpUntil([&] { return !m_view->GetSelectedLevel(); }, KvTest::kMustHappenMs));
  Put(key++, 0, 99.0);
  EXPECT_EQ(SelectedPrice(), 0.0);
}
