#pragma once
// The market-data feeds' tests: a catalog with a market's quotes, order-book
// and history tables, and a controller that owns a history loader, an
// order-book feed and a subscription registry as the terminal's controller
// does. It records what it sends, or sends through its client for real.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "comm/Message.h"
#include "controller/HistoryLoader.h"
#include "controller/KeyedSubscriptions.h"
#include "controller/OrderBookFeed.h"
#include "controller/SubscriptionRegistry.h"
#include "tests/controller/ControllerFixture.h"

namespace KvTest {

// Two markets. HISTORY_EQBR has I_SHORTNAME and
// I_LAST; HISTORY_FUTS only I_NAME and I_PRICE. BOOK_FUTS has no I_DOHODN.
// Type 3 tables store no rows: their changes reach the consumers only.
inline const char kFeedCatalog[] = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="000002.00" name="Feeds">
 <acronyms>
  <I_RID fieldtype="9"/>
  <I_NAME fieldtype="2" length="32"/>
  <I_SHORTNAME fieldtype="2" length="12"/>
  <I_PRICE fieldtype="11"/>
  <I_LAST fieldtype="11"/>
  <I_OPEN fieldtype="11"/>
  <I_CLOSE fieldtype="11"/>
  <I_MAX fieldtype="11"/>
  <I_MIN fieldtype="11"/>
  <I_VOLLOT fieldtype="9"/>
  <I_LASTVOLSHT fieldtype="9"/>
  <I_BUYSELL fieldtype="9"/>
  <I_DOHODN fieldtype="11"/>
  <I_TIME fieldtype="2" length="8"/>
  <I_DATE fieldtype="2" length="10"/>
 </acronyms>
 <markets>
  <EQBR name="Shares"/>
  <FUTS name="Futures"/>
 </markets>
 <tables>
  <QUOTES_EQBR type="1">
   <parents><EQBR/></parents>
   <struct><I_RID num="0"/><I_SHORTNAME num="1"/><I_NAME num="2"/><I_LAST num="3"/></struct>
  </QUOTES_EQBR>
  <QUOTES_FUTS type="1">
   <parents><FUTS/></parents>
   <struct><I_RID num="0"/><I_SHORTNAME num="1"/><I_NAME num="2"/><I_LAST num="3"/></struct>
  </QUOTES_FUTS>
  <BOOK_EQBR type="3">
   <parents><EQBR/></parents>
   <struct><I_RID num="0"/><I_NAME num="1"/><I_PRICE num="2"/><I_LASTVOLSHT num="3"/><I_BUYSELL num="4"/><I_DOHODN num="5"/><I_TIME num="6"/><I_DATE num="7"/></struct>
  </BOOK_EQBR>
  <BOOK_FUTS type="3">
   <parents><FUTS/></parents>
   <struct><I_RID num="0"/><I_NAME num="1"/><I_PRICE num="2"/><I_LASTVOLSHT num="3"/><I_BUYSELL num="4"/><I_TIME num="5"/><I_DATE num="6"/></struct>
  </BOOK_FUTS>
  <HISTORY_EQBR type="7">
   <parents><EQBR/></parents>
   <struct><I_RID num="0"/><I_SHORTNAME num="1"/><I_NAME num="2"/><I_DATE num="3"/><I_TIME num="4"/><I_OPEN num="5"/><I_MAX num="6"/><I_MIN num="7"/><I_LAST num="8"/><I_VOLLOT num="9"/><I_CLOSE num="10"/></struct>
  </HISTORY_EQBR>
  <HISTORY_FUTS type="7">
   <parents><FUTS/></parents>
   <struct><I_RID num="0"/><I_NAME num="1"/><I_DATE num="2"/><I_TIME num="3"/><I_PRICE num="4"/><I_LASTVOLSHT num="5"/></struct>
  </HISTORY_FUTS>
 </tables>
</catalog>
)";

// Owns the loader, the feed and the registry, routes non-catalog 220 replies
// to the loader and forgets the conditions on a disconnection, as the
// terminal's controller does. With `m_recordSends` it keeps what it would
// send instead of sending, and is connected and logged in as told.
class CFeedController : public CTestController {
 public:
  explicit CFeedController(std::string catalog = kFeedCatalog) : CTestController(std::move(catalog)) {}
  ~CFeedController() override { Shutdown(); }

  // After Start, in the terminal's order.
  void Init() {
    SetMaxQueueLength(16);
    Start();
    m_loader = std::make_unique<CHistoryLoader>(this);
    m_feed = std::make_unique<COrderBookFeed>(this, m_loader.get());
    m_registry = std::make_unique<CSubscriptionRegistry>(this);
    m_feed->SetSubscriptionRegistry(m_registry.get());
  }
  void Shutdown() {
    if (m_feed) m_feed->ReleaseAll();
    m_feed.reset();
    m_loader.reset();
    m_registry.reset();
  }

  bool OnMessage220(CMessage& message) override {
    if (message.GetFieldCount() > 1 && std::string(message.GetText(1)) == "CATALOG") return true;
    if (m_loader) m_loader->OnReply(message);
    return true;
  }
  void OnDisconnected(const CControllerEvent& event) override {
    CTestController::OnDisconnected(event);
    if (m_registry) m_registry->Clear();
  }

  bool SendTableMessage(const std::string& table, const std::string& message, bool envelope) override {
    if (!m_recordSends) return CTestController::SendTableMessage(table, message, envelope);
    if (!m_loggedIn) return false;
    m_sent.push_back(message);
    return true;
  }
  bool IsConnected() override { return m_recordSends ? m_connected : CTestController::IsConnected(); }

  // Recorded mode: on-line as after the initial data.
  void GoOnline() {
    m_connected = true;
    m_loggedIn = true;
    ConsumersOnline();
  }
  void GoOffline() {
    m_connected = false;
    m_loggedIn = false;
    CControllerEvent event(CControllerEvent::kDisconnected);
    OnDisconnected(event);
  }
  std::vector<std::string> TakeSent() { return std::exchange(m_sent, {}); }

  bool m_recordSends = true;
  bool m_connected = false;
  bool m_loggedIn = false;
  std::vector<std::string> m_sent;
  std::unique_ptr<CHistoryLoader> m_loader;
  std::unique_ptr<COrderBookFeed> m_feed;
  std::unique_ptr<CSubscriptionRegistry> m_registry;
};

// Delivers a frame written with Wire's separators straight to a handler.
inline CMessage Frame(const std::string& wireText) {
  const std::string frame = Wire(wireText);
  return CMessage(frame.data(), frame.size());
}

}  // namespace KvTest
