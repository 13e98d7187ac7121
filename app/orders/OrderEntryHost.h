#pragma once
// What the order form needs from the program: the lists that fill one
// another, the market names, the catalog's targets of a request and their
// tables, and where it hears of an edited order's withdrawal. The
// application controller stands behind it; tests give their own.

#include <cstdint>
#include <memory>
#include <string>

#include "controller/SessionLists.h"
#include "foundation/Value.h"

namespace KvDb2 {
class CRow;
class CTable;
}  // namespace KvDb2

class CAppController;
class CConsumerRegistry;
class IComboSink;
class IWindowTextSource;

class IOrderEntryHost {
 public:
  virtual ~IOrderEntryHost() = default;
  // Where the form follows a table and hears of going on-line and off-line;
  // null: it is told nothing.
  virtual CConsumerRegistry* GetConsumerRegistry() = 0;
  // The drop-down lists, each refilled with its first item (or the default
  // market) selected, and the codes behind their texts.
  virtual void FillMarketCombo(IComboSink& combo, CMarketList& markets) = 0;
  virtual void FillClientCombo(IComboSink& combo, CClientList& clients) = 0;
  virtual void FillInstrumentCombo(const std::wstring& market, IComboSink& combo, CInstrumentList& instruments) = 0;
  virtual void FillAccountCombo(const std::wstring& market, uint32_t client, IComboSink& combo) = 0;
  // A market code's text in the "markets" dictionary; an empty value when absent.
  virtual CValue GetMarketText(const CValue& code) = 0;
  // The id of the catalog's first object of a kind and type under a parent;
  // empty when there is none.
  virtual std::string FindCatalogObject(int kind, int32_t type, const std::string& parent) = 0;
  // A table of the session; null when there is none.
  virtual KvDb2::CTable* GetTable(const std::string& name) = 0;
  // A new request's default fields, and a field read from a control's text.
  virtual void FillRowDefaults(const std::string& tableName, KvDb2::CRow& row) = 0;
  virtual void WndTextToField(IWindowTextSource& window, KvDb2::CRow& row, const std::string& tableName,
                              const std::string& acronym) = 0;
};

// The host over the program's controller.
std::unique_ptr<IOrderEntryHost> MakeAppOrderEntryHost(CAppController& controller);
