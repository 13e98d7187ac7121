#pragma once
// Code page 1251 (Cyrillic) text, the byte form of every text on the wire, in
// the catalog and in table names, converted to and from wide text.

#include <string>
#include <string_view>

namespace Platform {

// Every byte maps to one wide character. Byte 0x98 has no letter in code
// page 1251; it maps to U+0098 and back, so any byte string round-trips.
std::wstring Cp1251ToWide(std::string_view bytes);

// A wide character with no code page 1251 byte becomes '?'.
std::string WideToCp1251(std::wstring_view text);

wchar_t Cp1251ToWideChar(unsigned char byte);

}  // namespace Platform
