// The order form's host over the application controller.

#include <vector>

#include "app/orders/OrderEntryHost.h"
#include "catalog/Catalog.h"
#include "controller/AppController.h"
#include "controller/ControllerDataSource.h"

namespace {

// Each method forwards to CAppController, so the order form reaches the controller only through
// IOrderEntryHost.
class CAppOrderEntryHost : public IOrderEntryHost {
 public:
  explicit CAppOrderEntryHost(CAppController& controller) : m_controller(controller) {}

  // The controller itself is the consumer registry the form subscribes through.
  CConsumerRegistry* GetConsumerRegistry() override { return &m_controller; }
  void FillMarketCombo(IComboSink& combo, CMarketList& markets) override {
    m_controller.FillMarketCombo(combo, markets);
  }
  void FillClientCombo(IComboSink& combo, CClientList& clients) override {
    m_controller.FillClientCombo(combo, clients);
  }
  void FillInstrumentCombo(const std::wstring& market, IComboSink& combo, CInstrumentList& instruments) override {
    m_controller.FillInstrumentCombo(market, combo, instruments);
  }
  void FillAccountCombo(const std::wstring& market, uint32_t client, IComboSink& combo) override {
    m_controller.FillAccountCombo(market, client, combo);
  }
  CValue GetMarketText(const CValue& code) override {
    return m_controller.GetLookupText(KvMeta::CCatalog::kMarketsDictionary, code);
  }
  // Id of the first catalog object of the kind and type under the parent; an empty string when
  // there is none, which the form treats as no target.
  std::string FindCatalogObject(int kind, int32_t type, const std::string& parent) override {
    std::vector<const KvMeta::CCatalogObject*> objects;
    m_controller.GetCatalog().GetObjects(kind, type, parent.c_str(), objects);
    return objects.empty() ? std::string() : objects.front()->GetId();
  }
  // Null while the controller has no data source.
  KvDb2::CTable* GetTable(const std::string& name) override {
    CControllerDataSource* source = m_controller.GetDataSource();
    return source == nullptr ? nullptr : source->GetTable(name);
  }
  void FillRowDefaults(const std::string& tableName, KvDb2::CRow& row) override {
    m_controller.FillRowDefaults(tableName, row);
  }
  void WndTextToField(IWindowTextSource& window, KvDb2::CRow& row, const std::string& tableName,
                      const std::string& acronym) override {
    // The controller's call takes one more argument, passed as an empty string.
    m_controller.WndTextToField(window, row, tableName, acronym, "");
  }

 private:
  CAppController& m_controller;
};

}  // namespace

std::unique_ptr<IOrderEntryHost> MakeAppOrderEntryHost(CAppController& controller) {
  return std::make_unique<CAppOrderEntryHost>(controller);
}
