#pragma once
// The all-instruments dialog's state: the configured instruments as display
// lines "market:name", added from the picker and removed by line.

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
  // Merges a picker's result.
  void Add(const CInstrumentMap& picked);
  // Removes the lines at these indices.
  void Remove(const std::vector<size_t>& indices);
  CInstrumentMap GetInstruments() const;

 private:
  void Rebuild(const CInstrumentMap& instruments);

  std::function<std::wstring(const std::wstring&)> m_marketText;
  std::vector<std::pair<std::wstring, CInstrumentTriple>> m_lines;
};
