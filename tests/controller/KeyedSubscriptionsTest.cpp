// Shared books by key: the first and last subscriber hooks, entries applied,
// removed and cleared, handles that outlive their book, and subscribers that
// change the books while they are told.

#include "controller/KeyedSubscriptions.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

// The hooks only log "first" and "last" lines, adding " new" when the book is the table's first
// and " gone" when it was the table's last.
class CBooks : public CKeyedSubscriptions {
 public:
  Log m_log;

 protected:
  void OnFirstSubscribe(const std::string& table, const std::string& instrument, bool tableNew) override {
    m_log.push_back("first " + table + " " + instrument + (tableNew ? " new" : ""));
  }
  void OnLastUnsubscribe(const std::string& table, const std::string& instrument, bool tableGone) override {
    m_log.push_back("last " + table + " " + instrument + (tableGone ? " gone" : ""));
  }
};

// Copies the book's rows on each refresh, logs the row count and then runs the optional hook,
// which tests use to change subscriptions from inside the notification.
class CView : public IOrderBookSubscriber {
 public:
  explicit CView(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
  void RefreshRows(const CSubscriptionEntry& entry) override {
    entry.CopyRows(m_rows);
    m_log.push_back(m_name + " refresh " + std::to_string(m_rows.size()));
    if (onRefresh) onRefresh();
  }
  std::string m_name;
  Log& m_log;
  std::vector<COrderBookEntry> m_rows;
  std::function<void()> onRefresh;
};

// An empty CValue argument leaves that field uncarried; in a change only carried values replace
// stored ones, as the merge test shows.
std::unique_ptr<COrderBookEntry> Entry(uint32_t key, CValue price, CValue volume = CValue(), CValue side = CValue()) {
  auto entry = std::make_unique<COrderBookEntry>();
  entry->m_key = key;
  entry->m_price = price;
  entry->m_volume = volume;
  entry->m_side = side;
  return entry;
}

class Books : public ::testing::Test {
 protected:
  CBooks m_books;
  // Declared after m_books so it binds to an existing log; both views write into it too, so hook
  // lines and refreshes appear in one order.
  Log& m_log = m_books.m_log;
  CView m_a{"A", m_log};
  CView m_b{"B", m_log};
};

TEST_F(Books, TheFirstSubscriberOpensABookAndLaterOnesAreToldAtOnce) {
  const CSubscriptionEntry* book = m_books.Subscribe({"BOOK", "SBER"}, &m_a);
  // A later subscriber to an existing book gets the same handle and an immediate refresh (0 rows
  // here) instead of the hook.
  EXPECT_EQ(m_books.Subscribe({"BOOK", "SBER"}, &m_b), book);
  // GAZP is a new book on a table that already has one, so its "first" line has no " new".
  EXPECT_NE(m_books.Subscribe({"BOOK", "GAZP"}, &m_a), book);
  EXPECT_EQ(m_log, (Log{"first BOOK SBER new", "B refresh 0", "first BOOK GAZP"}));
  m_log.clear();
  m_books.Unsubscribe(book, &m_a);
  EXPECT_TRUE(m_log.empty());
  // SBER's last leaves the table still holding GAZP, so it has no " gone"; GAZP's last then leaves
  // the table with no book.
  m_books.Unsubscribe(book, &m_b);
  m_books.Unsubscribe(m_books.FindBook({"BOOK", "GAZP"}), &m_a);
  EXPECT_EQ(m_log, (Log{"last BOOK SBER", "last BOOK GAZP gone"}));
  EXPECT_EQ(m_books.GetBookCount(), 0u);
}

TEST_F(Books, AReleasedHandleIsOnlyCompared) {
  const CSubscriptionEntry* old = m_books.Subscribe({"BOOK", "SBER"}, &m_a);
  m_books.Unsubscribe(old, &m_a);
  m_log.clear();
  // Released twice, or after a new book took its place: nothing happens.
  m_books.Unsubscribe(old, &m_a);
  // The new book for the same key runs the hook again; none of the stale or null releases touch
  // it, so it is still found.
  const CSubscriptionEntry* renewed = m_books.Subscribe({"BOOK", "SBER"}, &m_b);
  m_books.Unsubscribe(old, &m_a);
  m_books.Unsubscribe(nullptr, &m_b);
  EXPECT_EQ(m_log, (Log{"first BOOK SBER new"}));
  EXPECT_EQ(m_books.FindBook({"BOOK", "SBER"}), renewed);
}

TEST_F(Books, EntriesAreAppendedMergedRemovedAndCleared) {
  m_books.Subscribe({"BOOK", "SBER"}, &m_a);
  m_log.clear();
  // With insertion allowed each new key is appended, and A sees the row count grow, 1 then 2.
  m_books.ApplyRow("BOOK", "SBER", Entry(1, CValue(10.5), CValue(100), CValue(0)), true);
  m_books.ApplyRow("BOOK", "SBER", Entry(2, CValue(11.0), CValue(5), CValue(1)), true);
  // Not allowed to insert, or no book for the instrument: discarded.
  m_books.ApplyRow("BOOK", "SBER", Entry(3, CValue(12.0)), false);
  m_books.ApplyRow("BOOK", "GAZP", Entry(4, CValue(12.0)), true);
  EXPECT_EQ(m_log, (Log{"A refresh 1", "A refresh 2"}));
  // Only the values a change carries replace the stored ones.
  m_books.ApplyRow("BOOK", "SBER", Entry(1, CValue(), CValue(70)), false);
  ASSERT_EQ(m_a.m_rows.size(), 2u);
  EXPECT_EQ(m_a.m_rows[0].m_price.ToDouble(), 10.5);
  EXPECT_EQ(m_a.m_rows[0].m_volume.ToInt32(), 70);
  EXPECT_EQ(m_a.m_rows[0].m_side.ToInt32(), 0);
  // RemoveRow takes only the table and key, and finds the entry in whichever book holds it; key 99
  // matches none.
  m_books.RemoveRow("BOOK", 1);
  m_books.RemoveRow("BOOK", 99);
  ASSERT_EQ(m_a.m_rows.size(), 1u);
  EXPECT_EQ(m_a.m_rows[0].m_key, 2u);
  m_books.ClearTable("BOOK");
  EXPECT_TRUE(m_a.m_rows.empty());
  // A cleared entry is no longer known: its change inserts nothing.
  m_books.ApplyRow("BOOK", "SBER", Entry(2, CValue(1.0)), false);
  // The last refresh still reports zero rows.
  EXPECT_EQ(m_log.back(), "A refresh 0");
}

TEST_F(Books, ASubscriberMayLeaveOrEndTheBookWhileTold) {
  CView c{"C", m_log};
  const CSubscriptionEntry* book = m_books.Subscribe({"BOOK", "SBER"}, &m_a);
  m_books.Subscribe({"BOOK", "SBER"}, &m_b);
  m_books.Subscribe({"BOOK", "SBER"}, &c);
  // The first one told drops another, which is then skipped.
  CView* first = nullptr;
  // Whichever view is told first unsubscribes A (or B, if it is A itself); the dropped view is
  // skipped, so with three subscribers two refreshes are logged.
  for (CView* view : {&m_a, &m_b, &c})
    view->onRefresh = [&, view] {
      if (first != nullptr) return;
      first = view;
      m_books.Unsubscribe(book, view == &m_a ? &m_b : &m_a);
    };
  m_log.clear();
  m_books.ApplyRow("BOOK", "SBER", Entry(1, CValue(1.0)), true);
  EXPECT_EQ(m_log.size(), 2u);

  // One told ends the book for everyone: nobody else hears of it.
  for (CView* view : {&m_a, &m_b, &c})
    view->onRefresh = [&] {
      m_books.Unsubscribe(book, &m_a);
      m_books.Unsubscribe(book, &m_b);
      m_books.Unsubscribe(book, &c);
    };
  m_log.clear();
  m_books.ApplyRow("BOOK", "SBER", Entry(1, CValue(2.0)), true);
  EXPECT_EQ(m_log.size(), 2u);
  EXPECT_EQ(m_log.back(), "last BOOK SBER gone");
  EXPECT_EQ(m_books.GetBookCount(), 0u);
}

TEST_F(Books, ReleasingAllTellsEveryBookAndKeepsThem) {
  m_books.Subscribe({"T1", "B"}, &m_a);
  m_books.Subscribe({"T1", "A"}, &m_a);
  m_books.Subscribe({"T2", "C"}, &m_b);
  m_log.clear();
  // Every book gets the last hook, instruments in order (A before B, though B was subscribed
  // first), with " gone" on each table's last, yet GetBookCount still reports 3.
  m_books.ReleaseAll();
  EXPECT_EQ(m_log, (Log{"last T1 A", "last T1 B gone", "last T2 C gone"}));
  EXPECT_EQ(m_books.GetBookCount(), 3u);
}

}  // namespace
