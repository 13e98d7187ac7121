#pragma once
// The order books the order-book views show. The first view of a (table,
// instrument) opens a condition on field 1 of the table and then fetches the
// book's current entries through the history loader; the table's row changes
// keep the book current from then on. Books survive a lost connection: coming
// on-line again subscribes and fetches every book anew.
//
// Books are keyed by the instrument's I_NAME, the text its rows carry.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "controller/Consumer.h"
#include "controller/HistoryLoader.h"
#include "controller/Instrument.h"
#include "controller/KeyedSubscriptions.h"
#include "foundation/TimeZoneConverter.h"

class CBaseController;
class CSubscriptionRegistry;

class COrderBookFeed : public CKeyedSubscriptions, public CConsumer, public CHistoryListener {
 public:
  // Field flags of the entries query: last price, volume, yield, buy/sell.
  static constexpr uint32_t kEntryFields = 0x30C;
  // The condition's field: the instrument.
  static constexpr uint32_t kInstrumentField = 1;

  // The registry may come later (SetSubscriptionRegistry); without one no
  // condition is sent.
  COrderBookFeed(CBaseController* controller, CHistoryLoader* loader,
                 CSubscriptionRegistry* subscriptions = nullptr);
  ~COrderBookFeed() override;

  void SetSubscriptionRegistry(CSubscriptionRegistry* subscriptions) { m_subscriptions = subscriptions; }

  // The book of an instrument in a table, by its I_NAME.
  const CSubscriptionEntry* Subscribe(const std::string& table, const CInstrument& instrument,
                                      IOrderBookSubscriber* subscriber);
  // The books' subscribe and unsubscribe, not the consumer's table names.
  using CKeyedSubscriptions::Subscribe;
  using CKeyedSubscriptions::Unsubscribe;

  // Fetches the book's entries.
  void RequestEntries(const std::string& table, const std::string& instrument);

  // Consumer.
  void OnRowsChanged(KvDb2::CTable& table, const KvDb2::CRow& row, const KvDb2::CRow& sourceRow,
                     bool updated) override;
  void OnRowDeleted(KvDb2::CTable& table, const KvDb2::CRow& row) override;
  void OnTableCleared(KvDb2::CTable& table) override;
  void OnOnline() override;
  // The registry forgets its conditions with the connection.
  void OnOffline() override;

  // History.
  void OnData(const CHistoryRequest& request, const CHistoryReply& reply) override;
  void OnComplete(const CHistoryRequest&) override {}

  size_t GetActiveKeyCount() const { return m_active.size(); }

 protected:
  void OnFirstSubscribe(const std::string& table, const std::string& instrument, bool tableNew) override;
  void OnLastUnsubscribe(const std::string& table, const std::string& instrument, bool tableGone) override;

 private:
  bool IsReady() const;
  // Opens the book's condition, then asks for its entries.
  void Renew(const CBookKey& key);
  // The feed holds at most one hold per book in the registry.
  void SubscribeCondition(const CBookKey& key);
  void UnsubscribeCondition(const CBookKey& key);

  CBaseController* m_controller;
  CSubscriptionRegistry* m_subscriptions;
  uint32_t m_sequence = 1;
  // (table, instrument) -> the sequence number at which it became active.
  std::map<CBookKey, uint32_t> m_active;
  // Books whose condition the registry holds for the feed.
  std::set<CBookKey> m_held;
  CTimeZoneConverter m_zone;
};
