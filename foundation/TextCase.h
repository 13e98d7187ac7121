#pragma once
// Upper case of code page 1251 text, byte for byte.

#include <string>
#include <string_view>

// A copy with every lower-case letter upper-cased: a-z, and the Cyrillic
// letters of code page 1251 (а-я 0xE0-0xFF to 0xC0-0xDF, ё 0xB8 to 0xA8, and
// the other Slavic letters to their capitals). Every other byte, and the
// length, stay as they are.
std::string ToUpper(std::string_view text);

// The same for one byte.
unsigned char ToUpper(unsigned char byte);
