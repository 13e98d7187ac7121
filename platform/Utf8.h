#pragma once
// UTF-8, the text of the operating system: paths, terminal output, Expat.

#include <string>
#include <string_view>

namespace Platform {

std::string WideToUtf8(std::wstring_view text);

// Malformed sequences become U+FFFD, one per bad byte.
std::wstring Utf8ToWide(std::string_view bytes);

}  // namespace Platform
