/*
 * Deleters that let std::unique_ptr release OpenSSL bignums, keys and key contexts. BN_clear_free
 * wipes a bignum's memory before freeing it, which matters for private exponents and factors.
 */
#pragma once
// Owners for the OpenSSL objects the kernel holds.

#include <memory>

#include <openssl/bn.h>
#include <openssl/evp.h>

namespace KvSecure {

struct BignumFree {
  void operator()(BIGNUM* bn) const { BN_clear_free(bn); }
};
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};

using BignumPtr = std::unique_ptr<BIGNUM, BignumFree>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;

}  // namespace KvSecure
