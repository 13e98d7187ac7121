#pragma once
// The filter dialog's state: the column's values with the texts shown for
// them, which are chosen, and the count the dialog shows.

#include <set>
#include <string>
#include <vector>

#include "app/tables/ListDialogs.h"

class CFilterModel {
 public:
  CFilterModel(std::vector<CFilterChoice> choices, const std::set<std::string>& selected);

  const std::vector<CFilterChoice>& GetChoices() const { return m_choices; }
  bool IsSelected(size_t index) const { return index < m_selected.size() && m_selected[index]; }
  void SetSelected(size_t index, bool selected);
  // "Сбросить".
  void Reset();
  size_t GetSelectedCount() const;
  std::wstring GetCountText() const;
  // The chosen values (not their texts).
  std::set<std::string> GetSelected() const;

 private:
  std::vector<CFilterChoice> m_choices;
  std::vector<bool> m_selected;
};
