#pragma once
// The protected form of a message body that the terminal and the server
// exchange: [signature][RC4 digest][RSA session key][RC4 body], as Base64.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "KvSecureKernel/KeyLink.h"

namespace KvSecure {

// Encodes the data (at least 1 byte) with the link. result1 := the Base64
// text (no terminator); result2, when given and the link signs := the
// signature as upper-case hex followed by a NUL. False, with both results
// empty, on any failure, including a link marked for encrypting or signing
// whose keys are not all there.
bool EncodeMessage(const CKeyLink& link, const uint8_t* data, size_t length,
                   std::vector<uint8_t>& result1, std::vector<uint8_t>* result2);

// Opens and checks a block made by the peer. result1 := the message; result2,
// when given and the link signs := the verified signature as hex text.
bool DecodeMessage(const CKeyLink& link, const char* text, size_t length,
                   std::vector<uint8_t>& result1, std::vector<uint8_t>* result2);

// A fresh 16-byte session key: the MD5 digest of 64 random bytes, the
// generator seeded with the UTC time. False when the generator fails.
bool MakeSessionKey(uint8_t key[16]);

// The bytes as "%2.2X" pairs followed by a NUL.
std::vector<uint8_t> HexText(const uint8_t* data, size_t length);

}  // namespace KvSecure
