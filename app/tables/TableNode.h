#pragma once
// The "table" node of the workspace file: a table view's table or composite
// kind, sort, columns with widths and positions, and filter values.

#include <memory>

#include "app/tables/ListViewSettings.h"
#include "foundation/ConfigNode.h"

// The child that holds the columns.
constexpr char kTableColumnsNode[] = "columns";

// The node of the settings.
std::unique_ptr<CConfigNode> WriteTableNode(const CListViewSettings& settings);
// The "columns" child into the settings: sort, order, visible columns,
// widths and filter values. Positions that are negative, repeated or not
// below "visible" are dropped; a node without column children keeps the
// catalog's visible columns.
void ReadTableColumns(const CConfigNode& columns, CListViewSettings& settings);
