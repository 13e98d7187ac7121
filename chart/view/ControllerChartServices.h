#pragma once
// The chart view's surroundings over the terminal's controller: the
// catalog's tables of a market, the instrument's trades condition in the
// subscription registry, the trade table's rows as a consumer, today's bars
// through the history loader, and the instrument's price step from its
// table. Row changes, history replies and the terminal going on-line and
// off-line are handed to the view's model.

#include <cstdint>
#include <set>
#include <string>

#include "chart/view/ChartViewServices.h"
#include "controller/Consumer.h"
#include "controller/HistoryLoader.h"

class CBaseController;
class CChartViewModel;
class CSubscriptionRegistry;

class CControllerChartServices : public IChartViewServices {
 public:
  // The condition's field: the instrument.
  static constexpr uint32_t kInstrumentField = 1;

  // Without a loader no history is asked for; without a registry no
  // condition is opened.
  CControllerChartServices(CBaseController& controller, CHistoryLoader* loader,
                           CSubscriptionRegistry* subscriptions);
  // Gives up this view's condition and queries.
  ~CControllerChartServices() override;
  CControllerChartServices(const CControllerChartServices&) = delete;
  CControllerChartServices& operator=(const CControllerChartServices&) = delete;

  // Where rows, replies and the on-line changes go; null drops them.
  void SetModel(CChartViewModel* model) { m_model = model; }

  std::string FindTable(const std::string& market, int kind) override;
  bool IsOnline() override;
  void Subscribe(const std::string& table, const std::string& shortName) override;
  void Unsubscribe(const std::string& table, const std::string& shortName) override;
  void FollowTable(const std::string& table) override;
  void UnfollowTables() override;
  void EnableUpdates() override;
  uint32_t RequestHistory(const CHistoryRequest& request) override;
  void CancelHistory() override;
  std::optional<double> FindPriceStep(const std::string& market, const std::string& shortName) override;
  std::wstring FindMarketName(const std::string& market) override;

  const CConsumer& GetConsumer() const { return m_consumer; }

 private:
  class CTradeConsumer : public CConsumer {
   public:
    CTradeConsumer(CBaseController& controller, CControllerChartServices& owner);
    void OnRowsChanged(KvDb2::CTable& table, const KvDb2::CRow& row, const KvDb2::CRow& sourceRow,
                       bool updated) override;
    void OnOnline() override;
    void OnOffline() override;

   private:
    CControllerChartServices& m_owner;
  };

  class CBarRequester : public CHistoryListener {
   public:
    CBarRequester(CHistoryLoader* loader, CControllerChartServices& owner)
        : CHistoryListener(loader), m_owner(owner) {}
    void OnData(const CHistoryRequest& request, const CHistoryReply& reply) override;
    void OnComplete(const CHistoryRequest& request) override;

   private:
    CControllerChartServices& m_owner;
  };

  CBaseController& m_controller;
  CSubscriptionRegistry* m_subscriptions;
  CChartViewModel* m_model = nullptr;
  // Trade tables this view holds a condition of.
  std::set<std::string> m_heldTables;
  CTradeConsumer m_consumer;
  CBarRequester m_requester;
};
