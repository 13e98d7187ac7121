#pragma once
// The all-instruments dialog's state: the configured instruments as display
// lines "market:name", added from the picker and removed by line.
//
// The configured list keys an instrument by its "I_SHORTNAME", which the
// quotes rows are asked for by, and keeps its "I_NAME" to show; the picker
// keys it the other way round. The model turns one into the other.

#include <functional>
#include <string>
#include <vector>

#include "controller/ProgramConfig.h"

struct CInstrumentTriple {
  std::wstring market;
  std::wstring key;
  std::wstring name;
};

class CInstrumentsModel {
 public:
  // marketText gives a market code's display text.
  CInstrumentsModel(const CInstrumentMap& instruments, std::function<std::wstring(const std::wstring&)> marketText);

  // In display order (sorted by line; equal lines stay apart).
  const std::vector<std::pair<std::wstring, CInstrumentTriple>>& GetLines() const { return m_lines; }
  // The instruments as the picker's initial selection ("I_NAME" -> "I_SHORTNAME").
  CInstrumentMap GetPickerSelection() const;
  // Merges a picker's result ("I_NAME" -> "I_SHORTNAME").
  void Add(const CInstrumentMap& picked);
  // Removes the lines at these indices.
  void Remove(const std::vector<size_t>& indices);
  CInstrumentMap GetInstruments() const;

 private:
  void Rebuild(const CInstrumentMap& instruments);

  std::function<std::wstring(const std::wstring&)> m_marketText;
  std::vector<std::pair<std::wstring, CInstrumentTriple>> m_lines;
};
