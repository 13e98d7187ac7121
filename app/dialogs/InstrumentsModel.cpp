/*
 * Keeps the configured instruments as display lines sorted by text, each paired with its market,
 * key and name. Add and the constructor go through Rebuild from a whole CInstrumentMap. Remove
 * filters the lines in place. GetInstruments and GetPickerSelection derive their maps from the
 * lines, so the lines are the model's only state.
 */
#include "app/dialogs/InstrumentsModel.h"

#include <algorithm>
#include <utility>

CInstrumentsModel::CInstrumentsModel(const CInstrumentMap& instruments,
                                     std::function<std::wstring(const std::wstring&)> marketText)
    : m_marketText(std::move(marketText)) {
  Rebuild(instruments);
}

void CInstrumentsModel::Rebuild(const CInstrumentMap& instruments) {
  m_lines.clear();
  for (const auto& [market, keys] : instruments)
    for (const auto& [key, name] : keys)
      m_lines.push_back({m_marketText(market) + L":" + name, CInstrumentTriple{market, key, name}});
  // The stable sort keeps lines with equal text in map order, each still its own line.
  std::stable_sort(m_lines.begin(), m_lines.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

CInstrumentMap CInstrumentsModel::GetPickerSelection() const {
  CInstrumentMap selection;
  // Turned round to name -> key; two keys with one name in a market collapse to one entry, the
  // later key winning.
  for (const auto& [line, triple] : m_lines) selection[triple.market][triple.name] = triple.key;
  return selection;
}

void CInstrumentsModel::Add(const CInstrumentMap& picked) {
  CInstrumentMap merged = GetInstruments();
  for (const auto& [market, names] : picked)
    for (const auto& [name, shortName] : names) merged[market][shortName] = name;
  Rebuild(merged);
}

void CInstrumentsModel::Remove(const std::vector<size_t>& indices) {
  std::vector<bool> removed(m_lines.size(), false);
  // Indices past the end are ignored, and a repeated index only sets its flag again.
  for (size_t index : indices)
    if (index < removed.size()) removed[index] = true;
  std::vector<std::pair<std::wstring, CInstrumentTriple>> kept;
  for (size_t i = 0; i < m_lines.size(); ++i)
    if (!removed[i]) kept.push_back(m_lines[i]);
  // The kept lines are still in sorted order, so no rebuild is needed.
  m_lines.swap(kept);
}

CInstrumentMap CInstrumentsModel::GetInstruments() const {
  CInstrumentMap instruments;
  for (const auto& [line, triple] : m_lines) instruments[triple.market][triple.key] = triple.name;
  return instruments;
}
