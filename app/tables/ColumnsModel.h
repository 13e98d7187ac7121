#pragma once
// The columns dialog's state: every base column as an entry with its check
// box, the displayed ones first in display order, the rest after in base
// order; entries move up, down, to the top and to the bottom.

#include <cstdint>
#include <string>
#include <vector>

#include "tabledb/Column.h"

struct CColumnsEntry {
  uint32_t column = 0;
  bool ticked = false;
  // Code page 1251.
  std::string caption;
};

class CColumnsModel {
 public:
  CColumnsModel(const std::vector<KvDb2::CColumn>& columns, int32_t focusColumn,
                const std::vector<uint32_t>& visible);

  const std::vector<CColumnsEntry>& GetEntries() const { return m_entries; }
  int GetSelected() const { return m_selected; }
  void Select(int index);
  void SetTicked(int index, bool ticked);
  // Whether "Выше"/"Вверх" and "Ниже"/"Вниз" may run.
  bool CanMoveUp() const { return m_selected > 0; }
  bool CanMoveDown() const { return m_selected >= 0 && m_selected + 1 < static_cast<int>(m_entries.size()); }
  void MoveUp();
  void MoveDown();
  void MoveTop();
  void MoveBottom();
  // The ticked columns in list order; false (and the dialog stays) when none is.
  bool Accept();
  const std::vector<uint32_t>& GetColumns() const { return m_result; }

 private:
  void SwapWith(int other);

  std::vector<CColumnsEntry> m_entries;
  int m_selected = -1;
  std::vector<uint32_t> m_result;
};
