#pragma once
// Number text that never follows the process locale: the wire, the files and
// the catalog always use '.' and no grouping, whatever the UI toolkit sets.
//
// The parsers follow the original runtime: leading white space, an optional
// sign, then as many digits as there are; no "inf", "nan" or hexadecimal.
// Integer parsers saturate at their width (a `long` there is 32 bits).

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

int32_t ParseInt32(std::string_view text);    // atoi / strtol
uint32_t ParseUInt32(std::string_view text);  // strtoul; "-5" wraps as in C
int64_t ParseInt64(std::string_view text);    // _atoi64 ("%I64d")
uint64_t ParseUInt64(std::string_view text);  // _strtoui64; "-5" wraps as in C

// strtod without locale, "inf", "nan" or hex. `consumed` (when given) gets
// the length of the accepted prefix, 0 when there is no number. Overflow gives
// a signed infinity, underflow 0, as the original runtime does.
double ParseDouble(std::string_view text, size_t* consumed = nullptr);

std::string FormatInt32(int32_t value);    // "%d"
std::string FormatUInt32(uint32_t value);  // "%u"
std::string FormatInt64(int64_t value);    // "%I64d"
std::string FormatUInt64(uint64_t value);  // "%I64u"

// "%.*f" with '.' as the decimal point.
std::string FormatFixed(double value, int decimals);

// Buffer forms for display text made without allocation. Each writes at most
// `capacity` bytes including the terminator and returns the text's length; a
// text that would not fit is not written: the result is 0 and the buffer
// holds an empty text.
size_t FormatFixedTo(char* buffer, size_t capacity, double value, int decimals);
// The shortest text that reads back as the same double, in exponent form
// ("1e+300", "-2.5e-12").
size_t FormatExponentTo(char* buffer, size_t capacity, double value);
// Puts ',' between groups of three digits of the leading run of digits (after
// an optional '-'), in place: "-1234567.25" becomes "-1,234,567.25". Returns
// the new length; a result that would not fit `capacity` (with its
// terminator) leaves the text as it was and returns 0.
size_t GroupThousands(char* text, size_t length, size_t capacity);

}  // namespace Platform
