#pragma once
// The Pack envelope: zlib data with the length and MD5 digest of what they
// unpack to, normally as Base64 text (the catalog arrives in this form).
// Layout: 16 bytes MD5, 4 bytes length big-endian, then one zlib stream.

#include <cstddef>
#include <vector>

namespace Win32 {

// n + (n >> 12) + (n >> 14) + 11.
size_t GetCompressBound(size_t length);

// The Base64 text of the packed form.
std::vector<char> Pack(const std::vector<unsigned char>& data);
// The packed form as bytes.
void Pack(const std::vector<unsigned char>& data, std::vector<unsigned char>& packed);

// Throw `CException` ("Win32::Unpack", ...) for anything that is not a sound
// envelope; `out` is then empty.
void Unpack(const std::vector<char>& text, std::vector<unsigned char>& out);
void Unpack(const std::vector<unsigned char>& packed, std::vector<unsigned char>& out);

}  // namespace Win32
