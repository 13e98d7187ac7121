#include "foundation/TextCase.h"

#include <array>

namespace {

// Lower-case letters of code page 1251 outside the two contiguous alphabets,
// with their capitals.
constexpr std::pair<unsigned char, unsigned char> kOtherLetters[] = {
    {0x83, 0x81},  // ѓ Ѓ
    {0x90, 0x80},  // ђ Ђ
    {0x9A, 0x8A},  // љ Љ
    {0x9C, 0x8C},  // њ Њ
    {0x9D, 0x8D},  // ќ Ќ
    {0x9E, 0x8E},  // ћ Ћ
    {0x9F, 0x8F},  // џ Џ
    {0xA2, 0xA1},  // ў Ў
    {0xB3, 0xB2},  // і І
    {0xB4, 0xA5},  // ґ Ґ
    {0xB8, 0xA8},  // ё Ё
    {0xBA, 0xAA},  // є Є
    {0xBC, 0xA3},  // ј Ј
    {0xBE, 0xBD},  // ѕ Ѕ
    {0xBF, 0xAF},  // ї Ї
};

constexpr std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<unsigned char>(b);
  for (int b = 'a'; b <= 'z'; ++b) table[b] = static_cast<unsigned char>(b - 'a' + 'A');
  for (int b = 0xE0; b <= 0xFF; ++b) table[b] = static_cast<unsigned char>(b - 0x20);
  for (const auto& [lower, upper] : kOtherLetters) table[lower] = upper;
  return table;
}

constexpr auto kUpper = MakeUpperTable();

}  // namespace

unsigned char ToUpper(unsigned char byte) { return kUpper[byte]; }

std::string ToUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
  return upper;
}
