#pragma once
// Past rows of a market-data table for one instrument: bars for the chart,
// order-book entries for the order-book feed. A query ("120") stays pending
// under its request id until the server closes it with a reply of four
// fields; data replies (type 220) are parsed into fixed records and handed to
// the requester in batches. Going off-line completes every pending query;
// queries submitted while off-line go out when the terminal comes on-line.
//
// Callbacks run with no lock held and get a copy of the request: they may
// submit or cancel queries, or open message boxes whose nested loop delivers
// further replies.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "comm/Protocol.h"
#include "controller/Consumer.h"
#include "foundation/CriticalSection.h"
#include "foundation/TimeZoneConverter.h"

class CBaseController;
class CHistoryListener;
class CMessage;

struct CHistoryRequest {
  // Kinds.
  static constexpr uint32_t kBars = 0;
  static constexpr uint32_t kEntries = 1;
  // Field flags.
  static constexpr uint32_t kAsk = 0x001;
  static constexpr uint32_t kBid = 0x002;
  static constexpr uint32_t kLast = 0x004;
  static constexpr uint32_t kVolume = 0x008;
  static constexpr uint32_t kOpen = 0x010;
  static constexpr uint32_t kClose = 0x020;
  static constexpr uint32_t kMax = 0x040;
  static constexpr uint32_t kMin = 0x080;
  static constexpr uint32_t kYield = 0x100;
  static constexpr uint32_t kBuySell = 0x200;

  uint32_t m_id = 0;  // given by the loader
  uint32_t m_kind = kBars;
  std::string m_instrument;  // code page 1251
  std::string m_table;       // code page 1251
  uint32_t m_fields = 0;
  // UTC seconds; 0: no time condition.
  uint32_t m_fromTime = 0;
  // The requester's own.
  uint32_t m_userValue = 0;
  // Filled and read by the loader.
  CHistoryListener* m_requester = nullptr;
  uint32_t m_outstanding = 0;
  // The requester's own.
  std::string m_userText;
  uint32_t m_userValue2 = 0;
};

// One bar (kind 0).
struct CHistoryBar {
  uint32_t m_key = 0;
  uint32_t m_time = 0;  // UTC seconds
  double m_last = 0.0;
  double m_open = 0.0;
  double m_max = 0.0;
  double m_min = 0.0;
  uint32_t m_volume = 0;
};

// One order-book entry (kind 1).
struct CHistoryEntry {
  uint32_t m_key = 0;
  uint32_t m_time = 0;  // UTC seconds
  double m_price = 0.0;
  int32_t m_buySell = 0;
  double m_yield = 0.0;
  uint32_t m_volume = 0;
};

// A batch of records of one reply; valid only during OnData.
struct CHistoryReply {
  uint32_t m_count = 0;
  const CHistoryBar* m_bars = nullptr;        // kind 0
  const CHistoryEntry* m_entries = nullptr;  // kind 1
};

class CHistoryLoader;

// The base of every requester. Destroying it cancels its pending queries.
class CHistoryListener {
 public:
  explicit CHistoryListener(CHistoryLoader* loader);
  CHistoryListener(const CHistoryListener&) = delete;
  CHistoryListener& operator=(const CHistoryListener&) = delete;
  virtual ~CHistoryListener();

  // A batch of records; the records are gone after the call, copy what is kept.
  virtual void OnData(const CHistoryRequest& request, const CHistoryReply& reply) = 0;
  // The query is over (closed by the server or by going off-line).
  virtual void OnComplete(const CHistoryRequest& request) = 0;

  // Sets the requester and submits; the id, 0 when refused.
  uint32_t RequestHistory(CHistoryRequest request);
  // Id 0 cancels all of this listener's queries.
  bool Cancel(uint32_t id);

  CHistoryLoader* GetLoader() const { return m_loader; }

 private:
  friend class CHistoryLoader;
  CHistoryLoader* m_loader;
};

class CHistoryLoader : public CConsumer {
 public:
  // Records handed to a requester in one OnData at most; a longer reply is
  // delivered in several batches.
  static constexpr size_t kBatchSize = 256;
  static constexpr const char* kQueryType = KvComm2::WireText<KvComm2::MessageType::kHistoryQuery>();

  explicit CHistoryLoader(CBaseController* controller);
  // Listeners that outlive the loader are detached from it.
  ~CHistoryLoader() override;

  // The id (0: the table or its instrument field is unknown, or the texts
  // cannot travel; nothing is kept).
  uint32_t Submit(CHistoryRequest request);
  // Id 0 cancels all of the requester's queries; true when one went.
  bool Cancel(const CHistoryListener* requester, uint32_t id);
  // A 220 reply that is not the catalog's; false when no query waits for it.
  bool OnReply(const CMessage& message);

  // Sends the queries that waited; one whose table is gone is completed.
  void OnOnline() override;
  // Completes every pending query; a later reply to one is ignored.
  void OnOffline() override;

  bool IsOnline() const { return m_online; }
  size_t GetPendingCount() const;
  bool IsPending(uint32_t id) const;
  // The query as it would be sent for the request; empty when the table
  // cannot be resolved.
  std::string BuildQuery(const CHistoryRequest& request);

 private:
  friend class CHistoryListener;

  // Field numbers as the server writes them; -1 where the table lacks one.
  struct Fields {
    int32_t m_name = -1;
    int32_t m_time = -1;
    int32_t m_date = -1;
    int32_t m_ask = -1;
    int32_t m_bid = -1;
    int32_t m_last = -1;
    int32_t m_open = -1;
    int32_t m_close = -1;
    int32_t m_max = -1;
    int32_t m_min = -1;
    int32_t m_volume = -1;
    int32_t m_yield = -1;
    int32_t m_buySell = -1;
  };

  struct Pending {
    CHistoryRequest m_request;
    // The requester's registration, so a listener freed and another made at
    // the same address is never called for it.
    uint64_t m_serial = 0;
    bool m_sent = false;
  };

  // One record's values as they come; time and date add up in any order.
  struct Record;

  const Fields* ResolveFields(const std::string& table);
  bool Send(const CHistoryRequest& request, const std::string& query);
  void ParseReply(const CMessage& message, const CHistoryRequest& request);
  template <class T>
  bool Deliver(const CHistoryRequest& request, std::vector<T>& batch);
  // The request is still waiting, for the same requester.
  bool StillPending(const CHistoryRequest& request) const;
  bool IsListening(const CHistoryListener* listener, uint64_t serial) const;
  void AddListener(CHistoryListener* listener);
  void RemoveListener(CHistoryListener* listener);
  // Adds a time or date text to a record time; false (nothing added) when the
  // text is not one.
  bool AddTimeText(const char* text, uint32_t& time) const;
  bool AddDateText(const char* text, uint32_t& time);

  CBaseController* m_controller;
  std::map<std::string, Fields> m_fields;
  std::map<uint32_t, Pending> m_pending;
  // Registered listeners and their serials.
  std::map<CHistoryListener*, uint64_t> m_listeners;
  uint64_t m_nextSerial = 1;
  CTimeZoneConverter m_zone;
  std::atomic<bool> m_online{false};
  mutable CCriticalSection m_lock;
  std::atomic<uint32_t> m_counter{0};
};
