/*
 * Keeps the entries of the columns dialog: the visible columns first, ticked and in their given
 * order, then every other column, unticked and in the representation's order. Each column appears
 * only once. m_selected points at one entry or is -1; every move swaps the selected entry with
 * another and follows it. Accept gathers the ticked columns in list order.
 */
#include "app/tables/ColumnsModel.h"

#include <algorithm>
#include <utility>

CColumnsModel::CColumnsModel(const std::vector<KvDb2::CColumn>& columns, int32_t focusColumn,
                             const std::vector<uint32_t>& visible) {
  std::vector<bool> listed(columns.size(), false);
  auto add = [&](uint32_t index, bool ticked) {
    // Indices beyond the representation's columns are skipped.
    if (index >= columns.size() || listed[index]) return;
    listed[index] = true;
    const KvDb2::CColumn& column = columns[index];
    // A column with no caption is listed as "#" followed by its name.
    std::string caption = column.GetCaption().empty() ? "#" + column.GetName() : column.GetCaption();
    m_entries.push_back({index, ticked, std::move(caption)});
  };
  // Example: with visible {3, 1} and four columns, the entries are 3 and 1 ticked, then 0 and 2
  // unticked; the second pass skips 1 and 3 as already listed.
  for (uint32_t index : visible) add(index, true);
  for (uint32_t index = 0; index < columns.size(); ++index) add(index, false);
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (focusColumn >= 0 && m_entries[i].column == static_cast<uint32_t>(focusColumn)) m_selected = static_cast<int>(i);
}

void CColumnsModel::Select(int index) {
  m_selected = index >= 0 && index < static_cast<int>(m_entries.size()) ? index : -1;
}

void CColumnsModel::SetTicked(int index, bool ticked) {
  if (index >= 0 && index < static_cast<int>(m_entries.size())) m_entries[index].ticked = ticked;
}

void CColumnsModel::SwapWith(int other) {
  // Needs m_selected and other to be valid indices; the Move methods make sure of this through
  // CanMoveUp and CanMoveDown.
  std::swap(m_entries[m_selected], m_entries[other]);
  m_selected = other;
}

void CColumnsModel::MoveUp() {
  if (CanMoveUp()) SwapWith(m_selected - 1);
}

void CColumnsModel::MoveDown() {
  if (CanMoveDown()) SwapWith(m_selected + 1);
}

void CColumnsModel::MoveTop() {
  // Swaps with the first entry rather than shifting the others down: with A, B, C and C selected,
  // MoveTop gives C, B, A.
  if (CanMoveUp()) SwapWith(0);
}

void CColumnsModel::MoveBottom() {
  if (CanMoveDown()) SwapWith(static_cast<int>(m_entries.size()) - 1);
}

bool CColumnsModel::Accept() {
  m_result.clear();
  for (const CColumnsEntry& entry : m_entries)
    if (entry.ticked) m_result.push_back(entry.column);
  return !m_result.empty();
}
