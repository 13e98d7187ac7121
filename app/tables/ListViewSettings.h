#pragma once
// What a table view keeps of itself in the workspace file: its table, sort,
// visible columns with their widths, filter and colours.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/tables/RowHighlighter.h"
#include "tabledb/CompositeTableRepresentation.h"
#include "tabledb/TableFilter.h"

struct CListViewSettings {
  // Visible columns holding only this stand for the catalog's visible ones.
  static constexpr int32_t kCatalogColumns = -1;

  // Code page 1251; empty for a composite view.
  std::string tableName;
  // A base-column index of the representation.
  int32_t sortColumn = 0;
  int32_t ascending = 1;
  // Base-column indices in display order; empty shows every column.
  std::vector<int32_t> visibleColumns;
  // Base-column index to width in pixels, so a width follows its column.
  std::map<int32_t, int32_t> columnWidths;
  KvDb2::CTableFilter filter{false};
  // Empty: the list's own font.
  std::wstring fontFace;
  int32_t fontHeight = 0;
  COLORREF background = kColourWindow;
  // A catalog table type; 0 for a plain table.
  int32_t compositeKind = 0;
  KvDb2::CCompositeDefinition composite;
};
