#pragma once
// The four RSA operations of the message block, PKCS#1 v1.5 throughout.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "KvSecureKernel/RsaKey.h"

namespace KvSecure {

// Signs a 16-byte MD5 digest (DigestInfo for MD5 inside the padding). The
// signature is the key's size.
bool RsaSignMd5(const CRsaKey& key, const uint8_t digest[16], std::vector<uint8_t>& signature);
bool RsaVerifyMd5(const CRsaKey& key, const uint8_t digest[16], const uint8_t* signature,
                  size_t length);

// Both give true only for a non-empty output.
bool RsaPublicEncrypt(const CRsaKey& key, const uint8_t* input, size_t length,
                      std::vector<uint8_t>& output);
bool RsaPrivateDecrypt(const CRsaKey& key, const uint8_t* input, size_t length,
                       std::vector<uint8_t>& output);

}  // namespace KvSecure
