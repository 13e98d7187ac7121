/*
 * Turns each byte into two upper-case hexadecimal digits, high half first, so a byte 0x3A becomes
 * "3A".
 */
#include "foundation/HexText.h"

namespace Win32 {

std::string ToHexText(const unsigned char* data, size_t length) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(2 * length);
  for (size_t i = 0; i < length; ++i) {
    text.push_back(kDigits[data[i] >> 4]);
    text.push_back(kDigits[data[i] & 0x0F]);
  }
  return text;
}

}  // namespace Win32
