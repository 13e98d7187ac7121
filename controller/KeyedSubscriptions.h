#pragma once
// Shared entry lists by key (table, instrument): one book per key for as long
// as someone subscribes to it, with hooks for the first subscriber and the
// last one leaving, and every change pushed to the book's subscribers.
//
// A handle is the book's address, used only to compare: one that was released
// is never read. Subscribers are told from a copy of the set, and one that
// left meanwhile is skipped, so a subscriber may subscribe, unsubscribe or
// open a message box from its callback.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Value.h"

class CKeyedSubscriptions;
class CSubscriptionEntry;

// One row of a book.
struct COrderBookEntry {
  uint32_t m_key = 0;  // field 0 of the table row
  CValue m_time;       // "I_TIME"
  CValue m_date;       // "I_DATE" (text)
  CValue m_price;      // "I_PRICE"
  CValue m_volume;     // "I_LASTVOLSHT"
  CValue m_side;       // "I_BUYSELL": 0 and 1 are the two sides
  CValue m_yield;      // "I_DOHODN"; the double 0.0 when the table has none
  // The book that holds it; copies handed out carry it only as an identity.
  const CSubscriptionEntry* m_owner = nullptr;
};

class IOrderBookSubscriber {
 public:
  virtual ~IOrderBookSubscriber() = default;
  // The book changed (or was just joined): copy its entries with CopyRows.
  virtual void RefreshRows(const CSubscriptionEntry& entry) = 0;
};

// The key of a book: table name and instrument, both code page 1251.
struct CBookKey {
  std::string m_table;
  std::string m_instrument;
  auto operator<=>(const CBookKey&) const = default;
};

// One book.
class CSubscriptionEntry {
 public:
  CSubscriptionEntry(CKeyedSubscriptions* owner, CBookKey key);
  CSubscriptionEntry(const CSubscriptionEntry&) = delete;
  CSubscriptionEntry& operator=(const CSubscriptionEntry&) = delete;
  ~CSubscriptionEntry();

  // Copies every entry by value; the count.
  size_t CopyRows(std::vector<COrderBookEntry>& out) const;

  const CBookKey& GetKey() const { return m_key; }
  size_t GetEntryCount() const { return m_entries.size(); }
  size_t GetSubscriberCount() const { return m_subscribers.size(); }
  bool HasSubscriber(const IOrderBookSubscriber* subscriber) const { return m_subscribers.count(subscriber) != 0; }

 private:
  friend class CKeyedSubscriptions;

  CKeyedSubscriptions* m_owner;
  CBookKey m_key;
  std::set<IOrderBookSubscriber*, std::less<>> m_subscribers;
  // In order of arrival.
  std::vector<std::unique_ptr<COrderBookEntry>> m_entries;
  // Cleared when the book leaves the map; a walk that still holds it stops.
  bool m_live = true;
};

class CKeyedSubscriptions {
 public:
  CKeyedSubscriptions();
  CKeyedSubscriptions(const CKeyedSubscriptions&) = delete;
  CKeyedSubscriptions& operator=(const CKeyedSubscriptions&) = delete;
  virtual ~CKeyedSubscriptions();

  // The handle of the key's book. A new book calls OnFirstSubscribe and the
  // subscriber hears nothing until the first change; joining an existing book
  // calls the subscriber's RefreshRows at once.
  const CSubscriptionEntry* Subscribe(const CBookKey& key, IOrderBookSubscriber* subscriber);
  // Nothing when the handle is no longer a book or the subscriber not in it.
  // The last subscriber ends the book and calls OnLastUnsubscribe.
  void Unsubscribe(const CSubscriptionEntry* handle, IOrderBookSubscriber* subscriber);

  // Takes the entry over. An entry already held gets the new entry's
  // non-empty values; a new one is appended to the key's book only when
  // inserting is allowed and the book exists.
  void ApplyRow(const std::string& table, const std::string& instrument,
                std::unique_ptr<COrderBookEntry> entry, bool insertAllowed);
  void RemoveRow(const std::string& table, uint32_t key);
  void ClearTable(const std::string& table);
  // OnLastUnsubscribe for every book (at shut-down); the books stay.
  void ReleaseAll();

  // A live book's handle; null when the key has none.
  const CSubscriptionEntry* FindBook(const CBookKey& key) const;
  size_t GetBookCount() const;

 protected:
  virtual void OnFirstSubscribe(const std::string& table, const std::string& instrument, bool tableNew) = 0;
  virtual void OnLastUnsubscribe(const std::string& table, const std::string& instrument, bool tableGone) = 0;
  // Where a lock would go; nothing in this program.
  virtual void Lock() {}
  virtual void Unlock() {}

 private:
  friend class CSubscriptionEntry;
  using BookPtr = std::shared_ptr<CSubscriptionEntry>;
  using IndexKey = std::pair<std::string, uint32_t>;

  BookPtr FindShared(const CSubscriptionEntry* handle) const;
  // Tells a copy of the book's subscribers, skipping any that left.
  void Notify(const BookPtr& book);
  void Unindex(CSubscriptionEntry& book);

  // Table -> instrument -> book.
  std::map<std::string, std::map<std::string, BookPtr>> m_books;
  // (table, entry key) -> the entry, which its book owns.
  std::map<IndexKey, COrderBookEntry*> m_index;
};
