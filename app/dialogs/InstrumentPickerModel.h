#pragma once
// The instrument picker's state: the markets, the current market's
// instruments as (key, name) pairs, which are chosen, and the result
// {market code -> {instrument key -> name}}. Keys keep two instruments with
// the same name apart.

#include <map>
#include <string>
#include <vector>

#include "controller/ProgramConfig.h"
#include "controller/SessionLists.h"

// Where the picker's lists come from; the controller in the program.
class IInstrumentSource {
 public:
  virtual ~IInstrumentSource() = default;
  // Market display text -> market code.
  virtual void GetMarkets(CMarketList& markets) = 0;
  // "I_NAME" (the key) -> "I_SHORTNAME" (the name shown).
  virtual void GetInstruments(const std::wstring& market, CInstrumentList& instruments) = 0;
};

struct CPickerItem {
  std::wstring key;
  std::wstring name;
};

class CInstrumentPickerModel {
 public:
  static constexpr const wchar_t* kDefaultMarket = L"EQBR";

  CInstrumentPickerModel(IInstrumentSource& source, CInstrumentMap initial, bool multiSelect);

  bool IsMultiSelect() const { return m_multi; }
  // Market display texts in order, and the index of the default market (-1
  // when absent).
  std::vector<std::wstring> GetMarketTexts() const;
  int GetDefaultMarketIndex() const;
  // Loads the market's instruments and selects the result's entries for it;
  // false (nothing changes) for a text the markets do not hold.
  bool SelectMarket(const std::wstring& text);
  const std::wstring& GetMarket() const { return m_market; }
  const std::vector<CPickerItem>& GetItems() const { return m_items; }
  bool IsSelected(size_t index) const { return index < m_selected.size() && m_selected[index]; }
  // In single-select mode choosing one item drops every other.
  void SetSelected(size_t index, bool selected);
  void SelectAll();
  // Keeps only the current market's entry; false while it is empty.
  bool Accept();
  const CInstrumentMap& GetResult() const { return m_result; }

 private:
  void RebuildResult();

  IInstrumentSource& m_source;
  CInstrumentMap m_initial;
  bool m_multi;
  CMarketList m_markets;
  std::wstring m_market;
  std::vector<CPickerItem> m_items;
  std::vector<bool> m_selected;
  CInstrumentMap m_result;
};
