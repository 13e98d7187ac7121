/*
 * Shares one book of order-book rows per table and instrument among its subscribers, and keeps an
 * index from table and row key to each stored row. Subscribe creates a book for its first
 * subscriber, and Unsubscribe removes it with its last; OnFirstSubscribe and OnLastUnsubscribe are
 * called outside the lock. ApplyRow, RemoveRow and ClearTable change rows under Lock and then
 * Notify the book's subscribers unlocked. Books are held by shared_ptr, so one being notified
 * survives its removal, and m_live tells a running notification that the book is gone.
 */
#include "controller/KeyedSubscriptions.h"

#include <algorithm>
#include <utility>

CSubscriptionEntry::CSubscriptionEntry(CKeyedSubscriptions* owner, CBookKey key)
    : m_owner(owner), m_key(std::move(key)) {}

CSubscriptionEntry::~CSubscriptionEntry() = default;

// Rows are copied by value under the owner's lock, so the caller's vector stays valid after later
// updates; returns the row count.
size_t CSubscriptionEntry::CopyRows(std::vector<COrderBookEntry>& out) const {
  if (m_owner != nullptr) m_owner->Lock();
  out.resize(m_entries.size());
  for (size_t i = 0; i < m_entries.size(); ++i) out[i] = *m_entries[i];
  if (m_owner != nullptr) m_owner->Unlock();
  return out.size();
}

CKeyedSubscriptions::CKeyedSubscriptions() = default;

CKeyedSubscriptions::~CKeyedSubscriptions() {
  // A walk that still holds a book stops at it.
  for (auto& [table, books] : m_books)
    for (auto& [instrument, book] : books) book->m_live = false;
}

CKeyedSubscriptions::BookPtr CKeyedSubscriptions::FindShared(const CSubscriptionEntry* handle) const {
  // Compared by address only: a released handle is never read.
  if (handle == nullptr) return nullptr;
  // A linear walk over all books; a handle whose book was removed matches none and gives null.
  for (const auto& [table, books] : m_books)
    for (const auto& [instrument, book] : books)
      if (book.get() == handle) return book;
  return nullptr;
}

const CSubscriptionEntry* CKeyedSubscriptions::FindBook(const CBookKey& key) const {
  const auto table = m_books.find(key.m_table);
  if (table == m_books.end()) return nullptr;
  const auto book = table->second.find(key.m_instrument);
  return book == table->second.end() ? nullptr : book->second.get();
}

size_t CKeyedSubscriptions::GetBookCount() const {
  size_t count = 0;
  for (const auto& [table, books] : m_books) count += books.size();
  return count;
}

void CKeyedSubscriptions::Notify(const BookPtr& book) {
  // A copy: a subscriber may join or leave (and so end the book) while told.
  const std::vector<IOrderBookSubscriber*> subscribers(book->m_subscribers.begin(), book->m_subscribers.end());
  // m_live is checked before each subscriber, so once the book is removed or the owner destroyed
  // the rest are not told; a subscriber that left meanwhile is skipped.
  for (IOrderBookSubscriber* subscriber : subscribers) {
    if (!book->m_live) return;
    if (book->m_subscribers.count(subscriber) == 0) continue;
    subscriber->RefreshRows(*book);
  }
}

void CKeyedSubscriptions::Unindex(CSubscriptionEntry& book) {
  // The index holds raw pointers into m_entries, so each row must leave it before the rows are
  // cleared.
  for (const auto& entry : book.m_entries) m_index.erase({book.m_key.m_table, entry->m_key});
}

const CSubscriptionEntry* CKeyedSubscriptions::Subscribe(const CBookKey& key, IOrderBookSubscriber* subscriber) {
  Lock();
  // tableNew tells OnFirstSubscribe whether this is the table's first book.
  auto [table, tableNew] = m_books.try_emplace(key.m_table);
  auto& books = table->second;
  const auto existing = books.find(key.m_instrument);
  if (existing != books.end()) {
    const BookPtr book = existing->second;
    book->m_subscribers.insert(subscriber);
    Unlock();
    // An existing book is refreshed at once, outside the lock, with its current rows.
    subscriber->RefreshRows(*book);
    return book.get();
  }
  const BookPtr book = std::make_shared<CSubscriptionEntry>(this, key);
  book->m_subscribers.insert(subscriber);
  books.emplace(key.m_instrument, book);
  Unlock();
  // A new book has no rows yet, so it gets no RefreshRows until ApplyRow adds some.
  OnFirstSubscribe(key.m_table, key.m_instrument, tableNew);
  return book.get();
}

void CKeyedSubscriptions::Unsubscribe(const CSubscriptionEntry* handle, IOrderBookSubscriber* subscriber) {
  Lock();
  const BookPtr book = FindShared(handle);
  // Only the removal of the last subscriber ends the book; an unknown handle or subscriber does
  // nothing.
  if (book == nullptr || book->m_subscribers.erase(subscriber) == 0 || !book->m_subscribers.empty()) {
    Unlock();
    return;
  }
  const CBookKey key = book->m_key;
  auto table = m_books.find(key.m_table);
  table->second.erase(key.m_instrument);
  const bool tableGone = table->second.empty();
  // The table's map goes with its last book, and tableGone passes that on to OnLastUnsubscribe.
  if (tableGone) m_books.erase(table);
  book->m_live = false;
  Unindex(*book);
  book->m_entries.clear();
  Unlock();
  OnLastUnsubscribe(key.m_table, key.m_instrument, tableGone);
}

void CKeyedSubscriptions::ApplyRow(const std::string& table, const std::string& instrument,
                                   std::unique_ptr<COrderBookEntry> entry, bool insertAllowed) {
  if (entry == nullptr) return;
  Lock();
  const auto indexed = m_index.find({table, entry->m_key});
  if (indexed != m_index.end()) {
    COrderBookEntry& stored = *indexed->second;
    // Only fields the update carries overwrite: an update holding just a price keeps the stored
    // time, date, volume, side and yield.
    for (auto [to, from] : {std::pair{&stored.m_time, &entry->m_time}, std::pair{&stored.m_date, &entry->m_date},
                            std::pair{&stored.m_price, &entry->m_price}, std::pair{&stored.m_volume, &entry->m_volume},
                            std::pair{&stored.m_side, &entry->m_side}, std::pair{&stored.m_yield, &entry->m_yield}})
      if (!from->IsEmpty()) *to = *from;
    const BookPtr book = FindShared(stored.m_owner);
    Unlock();
    if (book != nullptr) Notify(book);
    return;
  }
  const auto books = m_books.find(table);
  // A new row key is stored only when inserts are allowed and a book exists for its table and
  // instrument; otherwise the row is dropped.
  if (!insertAllowed || books == m_books.end()) {
    Unlock();
    return;
  }
  const auto found = books->second.find(instrument);
  if (found == books->second.end()) {
    Unlock();
    return;
  }
  const BookPtr book = found->second;
  entry->m_owner = book.get();
  // The index key is table plus row key, so a row key names one row per table, whatever its
  // instrument.
  m_index[{table, entry->m_key}] = entry.get();
  book->m_entries.push_back(std::move(entry));
  Unlock();
  Notify(book);
}

void CKeyedSubscriptions::RemoveRow(const std::string& table, uint32_t key) {
  Lock();
  const auto indexed = m_index.find({table, key});
  if (indexed == m_index.end()) {
    Unlock();
    return;
  }
  const COrderBookEntry* entry = indexed->second;
  m_index.erase(indexed);
  const BookPtr book = FindShared(entry->m_owner);
  if (book != nullptr) {
    auto& entries = book->m_entries;
    // The book's vector owns the row, so erasing it here frees the row the index pointed at.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const std::unique_ptr<COrderBookEntry>& held) { return held.get() == entry; }),
                  entries.end());
  }
  Unlock();
  if (book != nullptr) Notify(book);
}

void CKeyedSubscriptions::ClearTable(const std::string& table) {
  Lock();
  std::vector<BookPtr> cleared;
  const auto books = m_books.find(table);
  if (books != m_books.end()) {
    // Books and their subscribers stay; only the rows go, and each book is notified while empty.
    for (auto& [instrument, book] : books->second) {
      Unindex(*book);
      book->m_entries.clear();
      cleared.push_back(book);
    }
  }
  Unlock();
  for (const BookPtr& book : cleared) Notify(book);
}

void CKeyedSubscriptions::ReleaseAll() {
  Lock();
  std::vector<std::pair<CBookKey, bool>> keys;
  for (const auto& [table, books] : m_books) {
    size_t left = books.size();
    // last is true for each table's final book, so a table with three books gives false, false,
    // true. The books stay in the maps and keep their subscribers.
    for (const auto& [instrument, book] : books) keys.push_back({{table, instrument}, --left == 0});
  }
  Unlock();
  for (const auto& [key, last] : keys) OnLastUnsubscribe(key.m_table, key.m_instrument, last);
}
