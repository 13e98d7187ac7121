/*
 * Writes a list view's settings into a workspace table node and reads the columns child back. The
 * write side records the table name or the composite kind, plus the sort column and direction. It
 * writes one child per width entry, holding its width, whether it is shown, its place in the
 * visible order, and its filter values as f children. The read side parses those children back and
 * rebuilds the visible order from the saved positions. It keeps the caller's visible columns when
 * the node has no usable column child.
 */
#include "app/tables/TableNode.h"

#include <algorithm>
#include <string_view>

#include "controller/WorkspaceNames.h"
#include "platform/NumberText.h"

namespace {

constexpr char kCountAttribute[] = "count";
constexpr char kSortAttribute[] = "sort";
constexpr char kOrderAttribute[] = "order";
constexpr char kVisibleAttribute[] = "visible";
constexpr char kLengthAttribute[] = "len";
constexpr char kShowAttribute[] = "show";
constexpr char kPositionAttribute[] = "pos";
constexpr char kFilterName[] = "f";
constexpr char kValueAttribute[] = "v";
// The column children are named "c" followed by the base-column index.
constexpr char kColumnPrefix[] = "c";
// More visible columns than any catalog table has is a broken file.
constexpr int32_t kMaxVisible = 4096;

}  // namespace

std::unique_ptr<CConfigNode> WriteTableNode(const CListViewSettings& settings) {
  auto node = std::make_unique<CConfigNode>(WorkspaceNode::kTable);
  // A non-zero composite kind wins, and the table name is then not written.
  if (settings.compositeKind != 0)
    node->SetAttributeLong(WorkspaceAttribute::kComposite, settings.compositeKind);
  else
    node->SetAttribute(WorkspaceAttribute::kTable, std::string_view(settings.tableName));
  CConfigNode* columns = node->AddNewChild(kTableColumnsNode);
  columns->SetAttributeLong(kCountAttribute, static_cast<int32_t>(settings.columnWidths.size()));
  columns->SetAttributeLong(kSortAttribute, settings.sortColumn);
  columns->SetAttributeLong(kOrderAttribute, settings.ascending);
  columns->SetAttributeLong(kVisibleAttribute, static_cast<int32_t>(settings.visibleColumns.size()));
  // There is one child per width entry, and show and pos come from the entry's index in
  // visibleColumns: id 7 at index 2 writes show 1, pos 2.
  for (const auto& [id, width] : settings.columnWidths) {
    // Appended, not added: GCC 12 warns falsely of an overlap on text + string in Release.
    std::string name(kColumnPrefix);
    name += Platform::FormatInt32(id);
    CConfigNode* column = columns->AddNewChild(name);
    column->SetAttributeLong(kLengthAttribute, width);
    const auto& visible = settings.visibleColumns;
    const auto at = std::find(visible.begin(), visible.end(), id);
    const bool shown = at != visible.end();
    column->SetAttributeLong(kShowAttribute, shown ? 1 : 0);
    column->SetAttributeLong(kPositionAttribute, shown ? static_cast<int32_t>(at - visible.begin()) : 0);
    std::vector<CValue> values;
    // Negative ids get no filter values, since the filter is indexed by an unsigned column.
    if (id >= 0) settings.filter.GetFilterValues(static_cast<uint32_t>(id), values);
    for (const CValue& value : values)
      column->AddNewChild(kFilterName)->SetAttribute(kValueAttribute, std::string_view(value.ToText()));
  }
  return node;
}

void ReadTableColumns(const CConfigNode& columns, CListViewSettings& settings) {
  settings.sortColumn = columns.GetAttributeLong(kSortAttribute, 0);
  // Without "order" the saved view was descending.
  settings.ascending = columns.GetAttributeLong(kOrderAttribute, 0) != 0 ? 1 : 0;
  // Clamping keeps a broken count from sizing the vector: a saved -3 gives no slots, and 100000
  // gives 4096.
  const int32_t visible = std::clamp(columns.GetAttributeLong(kVisibleAttribute, 0), 0, kMaxVisible);
  std::vector<int32_t> positions(static_cast<size_t>(visible), -1);
  bool anyColumn = false;
  for (int i = 0; i < columns.GetChildCount(); ++i) {
    const CConfigNode& child = *columns.GetChild(i);
    const std::string& name = child.GetName();
    // Children that are not named c followed by at least one character are passed over.
    if (name.size() < 2 || name[0] != kColumnPrefix[0]) continue;
    const int32_t id = Platform::ParseInt32(std::string_view(name).substr(1));
    // Negative ids are skipped, so the filter below is never indexed with a wrapped value.
    if (id < 0) continue;
    anyColumn = true;
    settings.columnWidths[id] = child.GetAttributeLong(kLengthAttribute, 0);
    if (visible > 0 && child.GetAttributeLong(kShowAttribute, 0) != 0) {
      const int32_t position = child.GetAttributeLong(kPositionAttribute, -1);
      const bool placed = std::find(positions.begin(), positions.end(), id) != positions.end();
      // A slot takes the first column that claims it, and a column takes only its first slot. If
      // two columns both save pos 1, the second stays hidden.
      if (position >= 0 && position < visible && positions[static_cast<size_t>(position)] < 0 && !placed)
        positions[static_cast<size_t>(position)] = id;
    }
    for (int j = 0; j < child.GetChildCount(); ++j) {
      const CConfigNode& value = *child.GetChild(j);
      if (value.HasAttribute(kValueAttribute))
        settings.filter.SetFilterValueByIndex(static_cast<uint32_t>(id),
                                              CValue(value.GetAttribute(kValueAttribute).c_str()));
    }
  }
  // With no column children, the caller's visibleColumns stay as they were.
  if (!anyColumn) return;
  // Positions the file left empty close up; "visible" 0 shows every column.
  positions.erase(std::remove(positions.begin(), positions.end(), -1), positions.end());
  // A positive count with no surviving position keeps the caller's list instead of storing an
  // empty one. For example, visible 3 with slots {-1, 5, -1} closes up to {5}.
  if (visible > 0 && positions.empty()) return;
  settings.visibleColumns = positions;
}
