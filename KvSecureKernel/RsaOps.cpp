/*
 * Wraps the four PKCS#1 v1.5 RSA operations on a CRsaKey. Each call makes a new EVP_PKEY_CTX from
 * the key, so the calls share no state, and an unloaded key fails at that first step. Encryption
 * and decryption share Transform, which differs only by the init and transform functions passed
 * in; the two signature operations share Md5SignatureContext.
 */
#include "KvSecureKernel/RsaOps.h"

#include <openssl/rsa.h>

namespace KvSecure {
namespace {

PkeyCtxPtr ContextFor(const CRsaKey& key) {
  if (!key.IsLoaded()) return nullptr;
  return PkeyCtxPtr(EVP_PKEY_CTX_new_from_pkey(nullptr, key.GetKey(), nullptr));
}

using InitFn = int (*)(EVP_PKEY_CTX*);
using TransformFn = int (*)(EVP_PKEY_CTX*, unsigned char*, size_t*, const unsigned char*, size_t);

// Encryption or decryption with PKCS#1 v1.5 padding. Neither output can
// exceed the modulus, so a buffer of the key's size holds it.
bool Transform(const CRsaKey& key, const uint8_t* input, size_t length, std::vector<uint8_t>& output,
               InitFn init, TransformFn transform) {
  output.clear();
  PkeyCtxPtr ctx = ContextFor(key);
  if (!ctx || init(ctx.get()) != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1) {
    return false;
  }
  // Size is then updated to the bytes actually written: under a 1024-bit key, 128 for an encrypted
  // session key and 16 for a decrypted one.
  size_t size = key.GetSize();
  output.resize(size);
  // A result of zero bytes counts as failure, as does a length beyond the buffer.
  if (transform(ctx.get(), output.data(), &size, input, length) != 1 || size == 0 ||
      size > output.size()) {
    output.clear();
    return false;
  }
  output.resize(size);
  return true;
}

// A context for PKCS#1 v1.5 signatures with the MD5 DigestInfo; null on failure.
PkeyCtxPtr Md5SignatureContext(const CRsaKey& key, InitFn init) {
  PkeyCtxPtr ctx = ContextFor(key);
  if (!ctx || init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
      EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_md5()) != 1) {
    return nullptr;
  }
  return ctx;
}

}  // namespace

bool RsaSignMd5(const CRsaKey& key, const uint8_t digest[16], std::vector<uint8_t>& signature) {
  signature.clear();
  PkeyCtxPtr ctx = Md5SignatureContext(key, EVP_PKEY_sign_init);
  if (!ctx) return false;
  size_t length = 0;
  // The first call only reports the signature length; the second writes the signature.
  if (EVP_PKEY_sign(ctx.get(), nullptr, &length, digest, 16) != 1 || length == 0) return false;
  signature.resize(length);
  if (EVP_PKEY_sign(ctx.get(), signature.data(), &length, digest, 16) != 1 || length == 0) {
    signature.clear();
    return false;
  }
  signature.resize(length);
  return true;
}

bool RsaVerifyMd5(const CRsaKey& key, const uint8_t digest[16], const uint8_t* signature,
                  size_t length) {
  PkeyCtxPtr ctx = Md5SignatureContext(key, EVP_PKEY_verify_init);
  // Only a return of 1 is a match; 0 for a mismatch and negative values for errors both give
  // false.
  return ctx && EVP_PKEY_verify(ctx.get(), signature, length, digest, 16) == 1;
}

bool RsaPublicEncrypt(const CRsaKey& key, const uint8_t* input, size_t length,
                      std::vector<uint8_t>& output) {
  return Transform(key, input, length, output, EVP_PKEY_encrypt_init, EVP_PKEY_encrypt);
}

bool RsaPrivateDecrypt(const CRsaKey& key, const uint8_t* input, size_t length,
                       std::vector<uint8_t>& output) {
  return Transform(key, input, length, output, EVP_PKEY_decrypt_init, EVP_PKEY_decrypt);
}

}  // namespace KvSecure
