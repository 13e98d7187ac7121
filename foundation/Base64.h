#pragma once
// Standard Base64 (A-Z, a-z, 0-9, '+', '/', '=' padding, no line breaks): the
// text form of the Pack envelope and of the proxy's Basic authorisation.

#include <cstddef>
#include <vector>

bool IsBase64Char(char c);

// The capacities the vector forms reserve: (n + 2) / 3 * 4 + 20 and
// (n + 3) / 4 * 3 + 20.
size_t Base64EncodedSize(size_t length);
size_t Base64DecodedSize(size_t length);

// False when a pointer is null or the capacity is below (n + 2) / 3 * 4 + 2;
// otherwise writes the text and a terminating zero, and the text length.
bool Base64EncodeBuffer(const unsigned char* data, size_t length, char* buffer, size_t capacity,
                        size_t& outLength);

// False when a pointer is null or the capacity is below (n + 3) / 4 * 3.
// CR, LF, space and tab are skipped; the first '=' ends the text; any other
// foreign character is skipped too but makes the answer false. `outLength`
// counts the bytes written either way.
bool Base64DecodeBuffer(const char* text, size_t length, unsigned char* buffer, size_t capacity,
                        size_t& outLength);

// The text without a terminator; the text length, or 0 on failure.
size_t Base64Encode(const unsigned char* data, size_t length, std::vector<unsigned char>& out);
size_t Base64Encode(const unsigned char* data, size_t length, std::vector<char>& out);

// The decoded bytes; their count, or 0 on failure (out is then empty).
size_t Base64Decode(const char* text, size_t length, std::vector<unsigned char>& out);
size_t Base64Decode(const char* text, size_t length, std::vector<char>& out);
