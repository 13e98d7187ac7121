/*
 * Keeps one flag per choice, in the choices' order. A choice starts chosen when its value is in
 * the given set. Indices past the end are ignored on write and read as unchosen, and GetSelected
 * maps the flags back to values.
 */
#include "app/tables/FilterModel.h"

#include <algorithm>
#include <utility>

CFilterModel::CFilterModel(std::vector<CFilterChoice> choices, const std::set<std::string>& selected)
    : m_choices(std::move(choices)) {
  for (const CFilterChoice& choice : m_choices) m_selected.push_back(selected.count(choice.value) != 0);
}

void CFilterModel::SetSelected(size_t index, bool selected) {
  if (index < m_selected.size()) m_selected[index] = selected;
}

void CFilterModel::Reset() { std::fill(m_selected.begin(), m_selected.end(), false); }

size_t CFilterModel::GetSelectedCount() const {
  return static_cast<size_t>(std::count(m_selected.begin(), m_selected.end(), true));
}

std::wstring CFilterModel::GetCountText() const { return std::to_wstring(GetSelectedCount()); }

std::set<std::string> CFilterModel::GetSelected() const {
  std::set<std::string> values;
  for (size_t i = 0; i < m_choices.size(); ++i)
    if (m_selected[i]) values.insert(m_choices[i].value);
  return values;
}
