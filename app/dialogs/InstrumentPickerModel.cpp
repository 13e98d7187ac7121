/*
 * Loads the markets once from the source, then for each chosen market loads its instruments sorted
 * by name. It tracks which instruments are selected and rebuilds the result map after each change.
 * The result starts as the initial map and is reset to it whenever a market is selected.
 */
#include "app/dialogs/InstrumentPickerModel.h"

#include <algorithm>
#include <utility>

CInstrumentPickerModel::CInstrumentPickerModel(IInstrumentSource& source, CInstrumentMap initial, bool multiSelect)
    : m_source(source), m_initial(std::move(initial)), m_multi(multiSelect), m_result(m_initial) {
  m_source.GetMarkets(m_markets);
}

std::vector<std::wstring> CInstrumentPickerModel::GetMarketTexts() const {
  std::vector<std::wstring> texts;
  for (const auto& [text, code] : m_markets) texts.push_back(text);
  return texts;
}

int CInstrumentPickerModel::GetDefaultMarketIndex() const {
  int index = 0;
  for (const auto& [text, code] : m_markets) {
    if (code == kDefaultMarket) return index;
    ++index;
  }
  return -1;
}

bool CInstrumentPickerModel::SelectMarket(const std::wstring& text) {
  const auto market = m_markets.find(text);
  if (market == m_markets.end()) return false;
  m_market = market->second;
  CInstrumentList instruments;
  m_source.GetInstruments(m_market, instruments);
  m_items.clear();
  for (const auto& [key, name] : instruments) m_items.push_back({key, name});
  // Listed by the name shown; equal names stay apart by key.
  std::stable_sort(m_items.begin(), m_items.end(),
                   [](const CPickerItem& a, const CPickerItem& b) { return a.name < b.name; });
  // Switching markets starts again from the initial map, discarding the choices made on the
  // previous market.
  m_result = m_initial;
  m_selected.assign(m_items.size(), false);
  const auto chosen = m_result.find(m_market);
  for (size_t i = 0; i < m_items.size(); ++i)
    m_selected[i] = chosen != m_result.end() && chosen->second.count(m_items[i].key) != 0;
  return true;
}

void CInstrumentPickerModel::SetSelected(size_t index, bool selected) {
  if (index >= m_items.size()) return;
  // In single-select, choosing an item first clears all the others; clearing one item leaves the
  // rest as they are.
  if (!m_multi && selected) m_selected.assign(m_items.size(), false);
  m_selected[index] = selected;
  RebuildResult();
}

void CInstrumentPickerModel::SelectAll() {
  if (!m_multi) return;
  m_selected.assign(m_items.size(), true);
  RebuildResult();
}

void CInstrumentPickerModel::RebuildResult() {
  // The result is rebuilt from the current market alone, so any entries the initial map held for
  // other markets drop out.
  m_result.clear();
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_selected[i]) m_result[m_market][m_items[i].key] = m_items[i].name;
}

bool CInstrumentPickerModel::Accept() {
  // Accept fails when the current market has no chosen instrument.
  const auto current = m_result.find(m_market);
  if (current == m_result.end() || current->second.empty()) return false;
  CInstrumentMap kept;
  kept.insert(*current);
  m_result.swap(kept);
  return true;
}
