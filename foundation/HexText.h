#pragma once
// Bytes as upper-case hexadecimal, two digits a byte: the form of digests and
// signatures the terminal shows and sends.

#include <cstddef>
#include <string>

namespace Win32 {

std::string ToHexText(const unsigned char* data, size_t length);

}  // namespace Win32
