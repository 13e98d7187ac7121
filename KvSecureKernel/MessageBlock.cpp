/*
 * Builds and opens the protected message block. EncodeMessage hashes the body with MD5, signs the
 * digest with the own private key, RC4-encrypts the digest and the body under a fresh session key,
 * and wraps that key with the peer's public RSA key. It then lays the parts out as signature,
 * digest, session block and body, and Base64-encodes the whole. DecodeMessage walks the same
 * layout backwards with the opposite keys. Which parts exist follows the link's crypting and
 * signing flags, and both sides derive each part's size from their keys' moduli, so those sizes
 * must match between sender and receiver.
 */
#include "KvSecureKernel/MessageBlock.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstring>

#include "KvSecureKernel/Rc4.h"
#include "KvSecureKernel/RsaOps.h"
#include "foundation/Base64.h"
#include "foundation/HexText.h"
#include "foundation/Md5.h"
#include "platform/SystemTime.h"

namespace KvSecure {
namespace {

// Both the MD5 digest and the session key are 16 bytes; the session key is itself an MD5 digest,
// which the copy in MakeSessionKey relies on.
constexpr size_t kDigestSize = 16;
constexpr size_t kSessionKeySize = 16;

CMd5::Digest Md5Of(const uint8_t* data, size_t length) {
  CMd5 md5;
  md5.Update(data, length);
  return md5.Final();
}

// A missing key and a key whose numbers did not build into an OpenSSL key count alike as absent.
bool Loaded(const CRsaKey* key) { return key != nullptr && key->IsLoaded(); }

// Wipes the session key however the encoding ends.
struct SessionKey {
  uint8_t bytes[kSessionKeySize] = {};
  ~SessionKey() { OPENSSL_cleanse(bytes, sizeof bytes); }
};

}  // namespace

// The NUL is part of the vector, so 2 input bytes give 5 bytes of text: four hex digits and the
// terminator.
std::vector<uint8_t> HexText(const uint8_t* data, size_t length) {
  const std::string digits = Win32::ToHexText(data, length);
  std::vector<uint8_t> text(digits.begin(), digits.end());
  text.push_back(0);
  return text;
}

bool MakeSessionKey(uint8_t key[16]) {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  // The current time is mixed into the generator's state before the 64 random bytes are drawn.
  RAND_seed(&now, sizeof now);
  uint8_t random[64];
  // A generator failure must stop the encoding: a fixed key would be no key.
  if (RAND_bytes(random, sizeof random) != 1) return false;
  const CMd5::Digest digest = Md5Of(random, sizeof random);
  OPENSSL_cleanse(random, sizeof random);
  std::memcpy(key, digest.data(), kSessionKeySize);
  return true;
}

bool EncodeMessage(const CKeyLink& link, const uint8_t* data, size_t length,
                   std::vector<uint8_t>& result1, std::vector<uint8_t>* result2) {
  result1.clear();
  if (result2 != nullptr) result2->clear();
  if (data == nullptr || length == 0) return false;

  // Every key of an enabled part must be loaded, including ones that only the decoding side uses,
  // so one link object describes a complete pair.
  const bool encrypting = link.IsCrypting() && Loaded(link.GetCryptPeerPublic()) &&
                          Loaded(link.GetCryptOwnPrivate());
  const bool signing = link.IsSigning() && Loaded(link.GetSignOwnPrivate()) &&
                       Loaded(link.GetSignPeerPublic());
  // A link marked for protection but short of a key must not fall back to
  // sending the body in the clear.
  if (link.IsCrypting() != encrypting || link.IsSigning() != signing) return false;

  // With 1024-bit keys both sizes are 128 bytes, so the header is 128 + 16 + 128 = 272 bytes
  // before the body; with signing alone it is 128.
  const size_t signatureSize = signing ? link.GetSignOwnPrivate()->GetSize() : 0;
  const size_t sessionBlockSize = encrypting ? link.GetCryptPeerPublic()->GetSize() : 0;
  const size_t headerSize = signatureSize + (encrypting ? kDigestSize + sessionBlockSize : 0);
  std::vector<uint8_t> block(headerSize + length, 0);

  CMd5::Digest digest{};
  if (encrypting || signing) digest = Md5Of(data, length);

  std::vector<uint8_t> signatureText;
  if (signing) {
    std::vector<uint8_t> signature;
    // A signature shorter than the modulus would shift every later part, so its size must match
    // exactly.
    if (!RsaSignMd5(*link.GetSignOwnPrivate(), digest.data(), signature) ||
        signature.size() != signatureSize) {
      return false;
    }
    std::memcpy(block.data(), signature.data(), signatureSize);
    if (result2 != nullptr) signatureText = HexText(signature.data(), signature.size());
  }

  uint8_t* out = block.data() + signatureSize;
  if (encrypting) {
    // The session key lives only in this scope and is wiped on every return path, the failure
    // returns below included.
    SessionKey key;
    if (!MakeSessionKey(key.bytes)) return false;
    // The digest travels encrypted, so only a holder of the session key can compare it with the
    // body.
    Rc4Crypt(key.bytes, kDigestSize, digest.data(), out);
    out += kDigestSize;
    std::vector<uint8_t> sessionBlock;
    if (!RsaPublicEncrypt(*link.GetCryptPeerPublic(), key.bytes, kSessionKeySize, sessionBlock) ||
        sessionBlock.size() != sessionBlockSize) {
      return false;
    }
    std::memcpy(out, sessionBlock.data(), sessionBlockSize);
    out += sessionBlockSize;
    // The body goes last, so the decoder finds it at the header size without any length field.
    Rc4Crypt(key.bytes, length, data, out);
  } else {
    std::memcpy(out, data, length);
  }

  // Base64EncodedSize gives the buffer's capacity; textLength is the count actually written, and
  // only that much goes into result1.
  std::vector<char> text(Base64EncodedSize(block.size()));
  size_t textLength = 0;
  if (!Base64EncodeBuffer(block.data(), block.size(), text.data(), text.size(), textLength)) {
    return false;
  }
  result1.assign(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(textLength));
  // The signature text is handed over only after the whole encoding has succeeded, so a failure
  // leaves result2 empty.
  if (result2 != nullptr) *result2 = std::move(signatureText);
  return true;
}

bool DecodeMessage(const CKeyLink& link, const char* text, size_t length,
                   std::vector<uint8_t>& result1, std::vector<uint8_t>* result2) {
  result1.clear();
  if (result2 != nullptr) result2->clear();
  if (text == nullptr || length == 0) return false;

  // Decoding needs only the own private crypt key and the peer's public sign key; the part sizes
  // below come from these, so they must equal the sizes of the keys the sender used.
  const bool decrypting = link.IsCrypting() && Loaded(link.GetCryptOwnPrivate());
  const bool verifying = link.IsSigning() && Loaded(link.GetSignPeerPublic());
  // Without the keys the link calls for, an unprotected block would be taken
  // as genuine.
  if (link.IsCrypting() != decrypting || link.IsSigning() != verifying) return false;

  std::vector<uint8_t> block(Base64DecodedSize(length));
  size_t blockSize = 0;
  if (!Base64DecodeBuffer(text, length, block.data(), block.size(), blockSize)) return false;

  const size_t signatureSize = verifying ? link.GetSignPeerPublic()->GetSize() : 0;
  const size_t sessionBlockSize = decrypting ? link.GetCryptOwnPrivate()->GetSize() : 0;
  const size_t headerSize = signatureSize + (decrypting ? kDigestSize + sessionBlockSize : 0);
  // A signed block must carry something after its signature, and the next check also demands at
  // least one body byte after the whole header; with 1024-bit keys and both parts, any block of
  // 272 bytes or fewer is refused.
  if (verifying && blockSize <= signatureSize) return false;
  if (headerSize >= blockSize) return false;  // at least one byte of message
  const size_t messageSize = blockSize - headerSize;

  std::vector<uint8_t> message(messageSize);
  CMd5::Digest digest{};
  if (decrypting) {
    const uint8_t* encryptedDigest = block.data() + signatureSize;
    const uint8_t* sessionBlock = encryptedDigest + kDigestSize;
    std::vector<uint8_t> key;
    if (!RsaPrivateDecrypt(*link.GetCryptOwnPrivate(), sessionBlock, sessionBlockSize, key) ||
        key.size() != kSessionKeySize) {
      // A partly decrypted key is wiped before failing as well.
      OPENSSL_cleanse(key.data(), key.size());
      return false;
    }
    // The body is decrypted first so that its digest can be compared with the sent digest; a wrong
    // session key or an altered body fails here, before the signature is checked.
    Rc4Crypt(key.data(), messageSize, block.data() + headerSize, message.data());
    digest = Md5Of(message.data(), messageSize);
    uint8_t sentDigest[kDigestSize];
    Rc4Crypt(key.data(), kDigestSize, encryptedDigest, sentDigest);
    OPENSSL_cleanse(key.data(), key.size());
    // CRYPTO_memcmp takes the same time wherever the bytes differ.
    if (CRYPTO_memcmp(sentDigest, digest.data(), kDigestSize) != 0) return false;
  } else {
    std::memcpy(message.data(), block.data() + headerSize, messageSize);
    // Signed but not encrypted: the digest is taken over the plain body.
    if (verifying) digest = Md5Of(message.data(), messageSize);
  }

  if (verifying) {
    // The signature covers the digest of the plaintext body, so it can only be checked after
    // decryption.
    if (!RsaVerifyMd5(*link.GetSignPeerPublic(), digest.data(), block.data(), signatureSize)) {
      return false;
    }
    if (result2 != nullptr) *result2 = HexText(block.data(), signatureSize);
  }
  // The message is handed over only after every check has passed.
  result1 = std::move(message);
  return true;
}

}  // namespace KvSecure
