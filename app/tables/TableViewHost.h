#pragma once
// What a table view needs from the program: the tables, the dictionaries,
// the catalog's tables by type, the window manager and the order form. The
// application controller stands behind it; tests give their own.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controller/IWindowManager.h"
#include "foundation/Value.h"

namespace KvDb2 {
class CDataSource;
}  // namespace KvDb2

class CAppController;
class IOrderForm;

class ITableViewHost {
 public:
  virtual ~ITableViewHost() = default;
  virtual KvDb2::CDataSource* GetDataSource() = 0;
  // A dictionary code's text and a text's code; an empty value when absent.
  virtual void GetLookupText(int32_t dictionary, CValue& value) = 0;
  virtual void GetLookupKey(int32_t dictionary, CValue& value) = 0;
  // The catalog's tables of a type; a table's type and display name (false
  // when the catalog has no table of that name).
  virtual void GetTablesOfType(int32_t type, std::vector<std::string>& names) = 0;
  virtual bool FindTable(const std::string& name, int32_t& type, std::string& displayName) = 0;
  // Gives up the quotes of the configured instruments (tables kept).
  virtual void UnsubscribeQuotes() = 0;
  // Null while there is none.
  virtual IWindowManager* GetWindowManager() = 0;
  // The order form, opened or brought forward; null when none could be made.
  virtual IOrderForm* OpenOrderForm() = 0;
};

// The host over the program's controller.
std::unique_ptr<ITableViewHost> MakeAppTableViewHost(CAppController& controller);
