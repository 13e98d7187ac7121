#pragma once
// An instrument as the server's tables know it. I_NAME identifies its rows
// (order book, trades, chart); I_SHORTNAME is the text lists show. Both travel
// together so a caller never hands one where the other is meant.

#include <string>
#include <utility>

#include "platform/CodePage1251.h"

struct CInstrument {
  std::wstring m_name;       // "I_NAME"
  std::wstring m_shortName;  // "I_SHORTNAME"

  CInstrument() = default;
  CInstrument(std::wstring name, std::wstring shortName)
      : m_name(std::move(name)), m_shortName(std::move(shortName)) {}

  // The row key as the wire and the tables carry it.
  std::string GetNameCp1251() const { return Platform::WideToCp1251(m_name); }
  bool IsEmpty() const { return m_name.empty(); }

  bool operator==(const CInstrument& other) const = default;
};
