#pragma once
// The dialogs the data-bound list opens from its context menu: the filter
// of one column and the visible columns. The widget binding shows the real
// dialogs; tests answer in their place.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tabledb/Column.h"

// One value of a column as the filter dialog lists it: the text shown and
// the value the filter keeps (a dictionary code for a dictionary column), so
// two codes with the same text stay apart.
struct CFilterChoice {
  std::wstring text;
  std::string value;
};

class IListDialogs {
 public:
  virtual ~IListDialogs() = default;
  // selected: the kept values in, the chosen ones out; false on Cancel.
  virtual bool ChooseFilter(const std::vector<CFilterChoice>& choices, std::set<std::string>& selected) = 0;
  // visible: the displayed base columns in, the chosen ones out (never
  // empty); false on Cancel.
  virtual bool ChooseColumns(const std::vector<KvDb2::CColumn>& columns, int32_t focusColumn,
                             std::vector<uint32_t>& visible) = 0;
};
