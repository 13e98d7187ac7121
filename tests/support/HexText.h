#pragma once
// Bytes as lower-case hexadecimal, the form published test vectors use.

#include <cstdint>
#include <string>
#include <vector>

namespace KvTest {

inline std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) text += {kDigits[b >> 4], kDigits[b & 15]};
  return text;
}

}  // namespace KvTest
