#pragma once
// Runs a call that must fail and gives the where and what texts it threw.

#include <string>

#include "foundation/Exception.h"

namespace KvTest {

struct ThrownError {
  std::wstring where;
  std::wstring what;
  bool operator==(const ThrownError&) const = default;
};

template <typename Call>
ThrownError CatchError(Call&& call) {
  try {
    call();
  } catch (const Win32::CException& e) {
    return {e.GetWhere(), e.GetWhat()};
  }
  return {L"(nothing thrown)", L""};
}

inline std::ostream& operator<<(std::ostream& out, const ThrownError& e) {
  std::string text;
  for (wchar_t c : e.where + L" | " + e.what) text += c < 0x80 ? static_cast<char>(c) : '?';
  return out << text;
}

}  // namespace KvTest
