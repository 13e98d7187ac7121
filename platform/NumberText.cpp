/*
 * Parses and formats numbers without consulting the process locale. Integers are scanned by hand
 * into a sign and a digit run, then accumulated with saturation at the type's limit. For doubles,
 * a hand scan finds the accepted prefix and only that prefix goes to strtod_l in a C locale.
 * Formatting uses std::to_chars, and the buffer forms share Written to terminate or blank the
 * buffer.
 */
#include "platform/NumberText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace Platform {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Digits {
  bool negative = false;
  std::string_view digits;  // without leading zeros
};

Digits ScanInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  Digits d;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
  while (i < text.size() && text[i] == '0') ++i;
  const size_t start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  d.digits = text.substr(start, i - start);
  return d;
}

// Magnitude of the digits, saturated at `limit`.
uint64_t Magnitude(std::string_view digits, uint64_t limit, bool* overflow) {
  uint64_t value = 0;
  *overflow = false;
  for (char c : digits) {
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // The check comes before multiplying, so the value never passes the limit: with limit
    // 2147483647 and value 214748364, digit 7 passes because (2147483647 - 7) / 10 is 214748364,
    // and digit 8 saturates.
    if (value > (limit - digit) / 10) {
      *overflow = true;
      return limit;
    }
    value = value * 10 + digit;
  }
  return value;
}

template <typename T>
T ParseSigned(std::string_view text) {
  const Digits d = ScanInteger(text);
  const uint64_t max = static_cast<uint64_t>(std::numeric_limits<T>::max());
  bool overflow;
  // A negative number may reach one past max: for int32_t the limit is 2147483648, so
  // "-2147483648" parses exactly and anything larger saturates to the minimum.
  const uint64_t m = Magnitude(d.digits, max + (d.negative ? 1 : 0), &overflow);
  if (!d.negative) return static_cast<T>(m);
  if (m == max + 1) return std::numeric_limits<T>::min();
  return static_cast<T>(-static_cast<T>(m));
}

template <typename T>
T ParseUnsigned(std::string_view text) {
  const Digits d = ScanInteger(text);
  bool overflow;
  const T m = static_cast<T>(Magnitude(d.digits, std::numeric_limits<T>::max(), &overflow));
  if (overflow) return std::numeric_limits<T>::max();
  // Negation wraps in the unsigned type, so "-5" as uint32_t gives 4294967291; an overflowing
  // magnitude gives the maximum whatever its sign.
  return d.negative ? static_cast<T>(T(0) - m) : m;
}

template <typename T>
std::string Format(T value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

}  // namespace

int32_t ParseInt32(std::string_view text) { return ParseSigned<int32_t>(text); }
int64_t ParseInt64(std::string_view text) { return ParseSigned<int64_t>(text); }
uint32_t ParseUInt32(std::string_view text) { return ParseUnsigned<uint32_t>(text); }
uint64_t ParseUInt64(std::string_view text) { return ParseUnsigned<uint64_t>(text); }

double ParseDouble(std::string_view text, size_t* consumed) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  const size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t mantissa = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++mantissa;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++mantissa;
  }
  if (mantissa == 0) {
    if (consumed) *consumed = 0;
    return 0.0;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    // An exponent is taken only when digits follow it: in "1e+x" the prefix stops after "1".
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  // `consumed` also counts the skipped leading white space, so "  2.5" gives 5.
  if (consumed) *consumed = i;
  // The accepted prefix holds only sign, digits, '.' and an exponent, so the
  // C library sees nothing it would read differently from the original.
  const std::string number(text.substr(start, i - start));
  return strtod_l(number.c_str(), nullptr, CLocale());
}

std::string FormatInt32(int32_t value) { return Format(value); }
std::string FormatUInt32(uint32_t value) { return Format(value); }
std::string FormatInt64(int64_t value) { return Format(value); }
std::string FormatUInt64(uint64_t value) { return Format(value); }

std::string FormatFixed(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  std::string out(32, '\0');
  // Retries with twice the room until to_chars fits: 1e300 needs over 300 characters, so the sizes
  // go 32, 64, 128, 256 and then 512.
  for (;;) {
    auto result = std::to_chars(out.data(), out.data() + out.size(), value,
                                std::chars_format::fixed, decimals);
    if (result.ec == std::errc()) {
      out.resize(static_cast<size_t>(result.ptr - out.data()));
      return out;
    }
    out.resize(out.size() * 2);
  }
}

namespace {

size_t Written(char* buffer, size_t capacity, std::to_chars_result result) {
  // Callers pass capacity - 1 as the end, which keeps a byte for the terminator; any to_chars
  // error empties the buffer.
  if (result.ec != std::errc() || static_cast<size_t>(result.ptr - buffer) >= capacity) {
    if (capacity > 0) buffer[0] = '\0';
    return 0;
  }
  *result.ptr = '\0';
  return static_cast<size_t>(result.ptr - buffer);
}

}  // namespace

size_t FormatFixedTo(char* buffer, size_t capacity, double value, int decimals) {
  if (capacity == 0) return 0;
  if (decimals < 0) decimals = 0;
  return Written(buffer, capacity,
                 std::to_chars(buffer, buffer + capacity - 1, value, std::chars_format::fixed, decimals));
}

size_t FormatExponentTo(char* buffer, size_t capacity, double value) {
  if (capacity == 0) return 0;
  return Written(buffer, capacity,
                 std::to_chars(buffer, buffer + capacity - 1, value, std::chars_format::scientific));
}

size_t GroupThousands(char* text, size_t length, size_t capacity) {
  const size_t sign = (length > 0 && text[0] == '-') ? 1 : 0;
  size_t end = sign;
  while (end < length && IsDigit(text[end])) ++end;
  const size_t digits = end - sign;
  // Example: "-1234567.25" has sign 1, a digit run ending at 8, 7 digits and so 2 commas; it grows
  // from 11 to 13 characters and needs a capacity of at least 14.
  const size_t commas = digits > 3 ? (digits - 1) / 3 : 0;
  if (commas == 0) return length;
  if (length + commas >= capacity) return 0;
  // Move from the back so every byte is read before it is overwritten.
  char* out = text + length + commas;
  *out = '\0';
  for (size_t i = length; i > end; --i) *--out = text[i - 1];
  // Walks the digit run from its last digit and puts a comma before every third digit counted from
  // the right.
  for (size_t i = end, n = 0; i > sign; --i, ++n) {
    if (n > 0 && n % 3 == 0) *--out = ',';
    *--out = text[i - 1];
  }
  return length + commas;
}

}  // namespace Platform
