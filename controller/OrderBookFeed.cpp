#include "controller/OrderBookFeed.h"

#include "controller/BaseController.h"
#include "controller/SubscriptionRegistry.h"

COrderBookFeed::COrderBookFeed(CBaseController* controller, CHistoryLoader* loader, CSubscriptionRegistry* subscriptions)
    : CConsumer(controller), CHistoryListener(loader), m_controller(controller), m_subscriptions(subscriptions) {}
COrderBookFeed::~COrderBookFeed() = default;
const CSubscriptionEntry* COrderBookFeed::Subscribe(const std::string& table, const CInstrument& instrument,
                                                    IOrderBookSubscriber* subscriber) {
  return CKeyedSubscriptions::Subscribe(CBookKey{table, instrument.GetNameCp1251()}, subscriber);
}
void COrderBookFeed::RequestEntries(const std::string&, const std::string&) {}
void COrderBookFeed::OnRowsChanged(KvDb2::CTable&, const KvDb2::CRow&, const KvDb2::CRow&, bool) {}
void COrderBookFeed::OnRowDeleted(KvDb2::CTable&, const KvDb2::CRow&) {}
void COrderBookFeed::OnTableCleared(KvDb2::CTable&) {}
void COrderBookFeed::OnOnline() {}
void COrderBookFeed::OnData(const CHistoryRequest&, const CHistoryReply&) {}
void COrderBookFeed::OnFirstSubscribe(const std::string&, const std::string&, bool) {}
void COrderBookFeed::OnLastUnsubscribe(const std::string&, const std::string&, bool) {}
bool COrderBookFeed::IsReady() const { return false; }
void COrderBookFeed::SubscribeCondition(const std::string&, const std::string&) {}
