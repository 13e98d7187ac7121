// The table views' host over the application controller.

#include "app/orders/OrderForm.h"
#include "app/tables/TableViewHost.h"
#include "catalog/Catalog.h"
#include "controller/AppController.h"
#include "controller/ControllerDataSource.h"

namespace {

// Passes each table view request on to the controller it refers to, so the controller must outlive
// the host.
class CAppTableViewHost : public ITableViewHost {
 public:
  explicit CAppTableViewHost(CAppController& controller) : m_controller(controller) {}

  KvDb2::CDataSource* GetDataSource() override { return m_controller.GetDataSource(); }
  void GetLookupText(int32_t dictionary, CValue& value) override {
    // The dictionary number is passed as unsigned, and value is both the key going in and the text
    // coming out.
    value = m_controller.GetLookupRegistry().GetText(static_cast<uint32_t>(dictionary), value);
  }
  void GetLookupKey(int32_t dictionary, CValue& value) override {
    value = m_controller.GetLookupRegistry().GetKey(static_cast<uint32_t>(dictionary), value);
  }
  void GetTablesOfType(int32_t type, std::vector<std::string>& names) override {
    m_controller.GetTablesOfType(type, names);
  }
  bool FindTable(const std::string& name, int32_t& type, std::string& displayName) override {
    // Only catalog objects of the table kind match; with no match, type and displayName are left
    // as they were.
    const KvMeta::CCatalogObject* object = m_controller.GetCatalog().FindObject(name, KvMeta::KindTable);
    if (object == nullptr) return false;
    type = object->GetType();
    displayName = object->GetDisplayName();
    return true;
  }
  // This always passes false to the controller's UnsubscribeQuotes.
  void UnsubscribeQuotes() override { m_controller.UnsubscribeQuotes(false); }
  IWindowManager* GetWindowManager() override { return m_controller.GetWindowManager(); }
  // The result is null when the window the controller opens is not an IOrderForm.
  IOrderForm* OpenOrderForm() override { return dynamic_cast<IOrderForm*>(m_controller.OpenOrderEntry()); }

 private:
  CAppController& m_controller;
};

}  // namespace

std::unique_ptr<ITableViewHost> MakeAppTableViewHost(CAppController& controller) {
  return std::make_unique<CAppTableViewHost>(controller);
}
