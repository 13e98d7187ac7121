/*
 * Tests EncodeMessage and DecodeMessage, which turn a message into a Base64 text block for a key
 * link and back, signing and encrypting as the link's flags say. Raw and Text convert between the
 * text and its bytes, so tests can change, cut or rebuild a block. RawRsa, Md5Of and Rc4 redo each
 * step by hand to check the layout byte by byte. Every test takes its links from MakeParties,
 * which gives a matching client and server link.
 */
#include "KvSecureKernel/MessageBlock.h"

#include <gtest/gtest.h>
#include <openssl/rsa.h>

#include <cstring>
#include <string>

#include "KvSecureKernel/Rc4.h"
#include "foundation/Base64.h"
#include "foundation/Md5.h"
#include "tests/KvSecureKernel/KeyFixture.h"

using KvSecure::DecodeMessage;
using KvSecure::EncodeMessage;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> Encode(const KvSecure::CKeyLink& link, const std::string& body,
                            std::vector<uint8_t>* signature = nullptr) {
  std::vector<uint8_t> block;
  // EXPECT rather than ASSERT: a failed encode marks the test and still returns the block as it
  // was left.
  EXPECT_TRUE(EncodeMessage(link, reinterpret_cast<const uint8_t*>(body.data()), body.size(), block,
                            signature));
  return block;
}

bool Decode(const KvSecure::CKeyLink& link, const std::vector<uint8_t>& text,
            std::vector<uint8_t>& out, std::vector<uint8_t>* signature = nullptr) {
  return DecodeMessage(link, reinterpret_cast<const char*>(text.data()), text.size(), out, signature);
}

std::vector<uint8_t> Raw(const std::vector<uint8_t>& text) {
  std::vector<unsigned char> raw;
  Base64Decode(reinterpret_cast<const char*>(text.data()), text.size(), raw);
  return raw;
}

std::vector<uint8_t> Text(const std::vector<uint8_t>& raw) {
  std::vector<unsigned char> text;
  Base64Encode(raw.data(), raw.size(), text);
  return text;
}

// One raw RSA operation with PKCS#1 v1.5 padding and no digest of OpenSSL's
// own, so the tests see exactly the bytes inside the padding.
using RawRsaInit = int (*)(EVP_PKEY_CTX*);
using RawRsaOp = int (*)(EVP_PKEY_CTX*, unsigned char*, size_t*, const unsigned char*, size_t);
std::vector<uint8_t> RawRsa(const KvSecure::CRsaKey* key, RawRsaInit init, RawRsaOp op,
                            const uint8_t* in, size_t length) {
  std::unique_ptr<EVP_PKEY_CTX, void (*)(EVP_PKEY_CTX*)> ctx(
      EVP_PKEY_CTX_new_from_pkey(nullptr, key->GetKey(), nullptr), EVP_PKEY_CTX_free);
  // Sized to the modulus, the most that any of the four operations yields, then cut to the length
  // op reports, for example 16 bytes for a decrypted session key.
  std::vector<uint8_t> out(key->GetSize());
  size_t size = out.size();
  EXPECT_TRUE(ctx && init(ctx.get()) == 1 &&
              EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) == 1 &&
              op(ctx.get(), out.data(), &size, in, length) == 1);
  out.resize(size);
  return out;
}

std::vector<uint8_t> Md5Of(const std::string& body) {
  CMd5 md5;
  md5.Update(body.data(), body.size());
  const CMd5::Digest& digest = md5.Final();
  return std::vector<uint8_t>(digest.begin(), digest.end());
}

// The DER prefix that PKCS#1 v1.5 puts before an MD5 digest.
const uint8_t kMd5DigestInfo[] = {0x30, 0x20, 0x30, 0x0c, 0x06, 0x08, 0x2a, 0x86, 0x48,
                                  0x86, 0xf7, 0x0d, 0x02, 0x05, 0x05, 0x00, 0x04, 0x10};

// Each call starts a new RC4 stream at its first byte, as the block does for both the digest and
// the body. Rc4Crypt is given no key length, and every key passed here is a 16-byte session key.
std::vector<uint8_t> Rc4(const std::vector<uint8_t>& key, const uint8_t* in, size_t length) {
  std::vector<uint8_t> out(length);
  KvSecure::Rc4Crypt(key.data(), length, in, out.data());
  return out;
}

struct FlagCase { bool crypting; bool signing; };
const FlagCase kFlags[] = {{false, false}, {true, false}, {false, true}, {true, true}};

}  // namespace

TEST(MessageBlock, RoundTripsBetweenTheTwoPartiesForEveryCombination) {
  for (const auto& c : kFlags) {
    auto parties = KvTest::MakeParties(KvTest::Options(c.crypting, c.signing));
    // Separator bytes and bytes above 0x7F, so the round trip covers non-text data.
    const std::string body = "\x1D" "2\x1D" "ORDERS\x1F" "1\x1F" "\xCF\xF0\xE8\xE2\xE5\xF2";
    std::vector<uint8_t> sent;
    const std::vector<uint8_t> block = Encode(parties->ClientLink(), body, &sent);
    std::vector<uint8_t> plain, received;
    ASSERT_TRUE(Decode(parties->ServerLink(), block, plain, &received)) << c.crypting << c.signing;
    EXPECT_EQ(plain, Bytes(body));
    EXPECT_EQ(received, sent);
    // The signature output is empty exactly when the link does not sign.
    EXPECT_EQ(sent.empty(), !c.signing);

    // And the other way round.
    const std::vector<uint8_t> reply = Encode(parties->ServerLink(), "reply");
    ASSERT_TRUE(Decode(parties->ClientLink(), reply, plain));
    EXPECT_EQ(plain, Bytes("reply"));
  }
}

TEST(MessageBlock, LayoutIsSignatureThenDigestThenSessionKeyThenBody) {
  // Crypt keys of 128 bytes and sign keys of 64: [0, 64) signature, [64, 80)
  // digest, [80, 208) session key, then the body; digest and body each under
  // the session key's RC4 stream from its first byte.
  auto parties = KvTest::MakeParties(KvTest::Options(true, true));
  const std::string body = "\x1D" "2\x1D" "ORDERS\x1F" "7";
  std::vector<uint8_t> digestInfo(std::begin(kMd5DigestInfo), std::end(kMd5DigestInfo));
  const std::vector<uint8_t> digest = Md5Of(body);
  digestInfo.insert(digestInfo.end(), digest.begin(), digest.end());

  // What the client sends, opened step by step.
  const std::vector<uint8_t> raw = Raw(Encode(parties->ClientLink(), body));
  // 208 = 64 signature + 16 digest + 128 session key, followed by the body.
  ASSERT_EQ(raw.size(), 208 + body.size());
  // Recovering the signature with the peer's public sign key gives the MD5 DigestInfo of the plain
  // body.
  EXPECT_EQ(RawRsa(parties->ServerLink().GetSignPeerPublic(), EVP_PKEY_verify_recover_init,
                   EVP_PKEY_verify_recover, raw.data(), 64),
            digestInfo);
  // The server's own private crypt key opens the 128 bytes at offset 80 and yields the 16-byte
  // session key.
  const std::vector<uint8_t> key = RawRsa(parties->ServerLink().GetCryptOwnPrivate(),
                                          EVP_PKEY_decrypt_init, EVP_PKEY_decrypt, raw.data() + 80, 128);
  ASSERT_EQ(key.size(), 16u);
  EXPECT_EQ(Rc4(key, raw.data() + 64, 16), digest);
  EXPECT_EQ(Rc4(key, raw.data() + 208, body.size()), Bytes(body));

  // A block put together by hand opens on the server's side.
  const std::vector<uint8_t> handKey = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // The signature starts the block; the encrypted digest, the session key under the server's
  // public crypt key and the encrypted body are then appended in turn.
  std::vector<uint8_t> block = RawRsa(parties->ClientLink().GetSignOwnPrivate(), EVP_PKEY_sign_init,
                                      EVP_PKEY_sign, digestInfo.data(), digestInfo.size());
  const std::vector<uint8_t> signature = block;
  for (const std::vector<uint8_t>& part :
       {Rc4(handKey, digest.data(), 16),
        RawRsa(parties->ClientLink().GetCryptPeerPublic(), EVP_PKEY_encrypt_init, EVP_PKEY_encrypt,
               handKey.data(), handKey.size()),
        Rc4(handKey, reinterpret_cast<const uint8_t*>(body.data()), body.size())}) {
    block.insert(block.end(), part.begin(), part.end());
  }
  std::vector<uint8_t> plain, received;
  // Text makes the Base64 that DecodeMessage reads.
  ASSERT_TRUE(Decode(parties->ServerLink(), Text(block), plain, &received));
  EXPECT_EQ(plain, Bytes(body));
  // The received signature is the hex text of the 64 signature bytes.
  EXPECT_EQ(received, KvSecure::HexText(signature.data(), signature.size()));
}

TEST(MessageBlock, BlockSizesFollowTheKeySizes) {
  // crypt keys of 1024 bits (128 bytes), sign keys of 512 bits (64 bytes)
  struct SizeCase { bool crypting; bool signing; size_t n; size_t raw; size_t text; };
  // raw = n, plus 16 digest and 128 key bytes when crypting, plus 64 signature bytes when signing;
  // for example 10 + 144 = 154. text is 4 characters per started 3 bytes: 154 → 52 × 4 = 208, and
  // 209 → 70 × 4 = 280.
  const SizeCase cases[] = {
      {false, false, 10, 10, 16},
      {true, false, 10, 154, 208},
      {false, true, 10, 74, 100},
      {true, true, 10, 218, 292},
      {true, true, 1, 209, 280},
  };
  for (const auto& c : cases) {
    auto parties = KvTest::MakeParties(KvTest::Options(c.crypting, c.signing));
    const std::vector<uint8_t> block = Encode(parties->ClientLink(), std::string(c.n, 'x'));
    EXPECT_EQ(block.size(), c.text) << c.crypting << c.signing << c.n;
    EXPECT_EQ(Raw(block).size(), c.raw) << c.crypting << c.signing << c.n;
    // The Base64 text carries no line breaks.
    EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 0);
  }
}

TEST(MessageBlock, WithoutProtectionTheBlockIsTheBase64OfTheMessage) {
  auto parties = KvTest::MakeParties(KvTest::Options(false, false));
  const std::vector<uint8_t> block = Encode(parties->ClientLink(), "hello");
  EXPECT_EQ(std::string(block.begin(), block.end()), "aGVsbG8=");
  std::vector<uint8_t> plain;
  // Decoding skips a CR LF inside the text, but a '*' fails and leaves the output empty.
  ASSERT_TRUE(Decode(parties->ServerLink(), Bytes("aGVs\r\nbG8="), plain));
  EXPECT_EQ(plain, Bytes("hello"));
  EXPECT_FALSE(Decode(parties->ServerLink(), Bytes("aGVs*bG8="), plain));
  EXPECT_TRUE(plain.empty());
}

TEST(MessageBlock, TheSignatureTextIsUpperCaseHexWithItsNul) {
  auto parties = KvTest::MakeParties(KvTest::Options(false, true));
  std::vector<uint8_t> signature;
  const std::vector<uint8_t> block = Encode(parties->ClientLink(), "abc", &signature);
  ASSERT_EQ(signature.size(), 2 * 64 + 1u);
  EXPECT_EQ(signature.back(), 0);
  const std::vector<uint8_t> raw = Raw(block);
  static const char kDigits[] = "0123456789ABCDEF";
  for (size_t i = 0; i < 64; ++i) {
    // High nibble first, taken from the raw signature bytes at the start of the block.
    EXPECT_EQ(signature[2 * i], kDigits[raw[i] >> 4]) << i;
    EXPECT_EQ(signature[2 * i + 1], kDigits[raw[i] & 15]) << i;
  }
  // Signing alone leaves the message readable after the signature.
  EXPECT_EQ(std::string(raw.begin() + 64, raw.end()), "abc");
}

TEST(MessageBlock, AnyChangedByteFailsToDecode) {
  // The unprotected link is left out because plain Base64 has nothing to check. With crypting
  // alone the encrypted digest catches a change; with signing alone the signature does.
  for (const auto& c : {FlagCase{true, true}, FlagCase{true, false}, FlagCase{false, true}}) {
    auto parties = KvTest::MakeParties(KvTest::Options(c.crypting, c.signing));
    const std::vector<uint8_t> raw = Raw(Encode(parties->ClientLink(), "buy 10 lots"));
    for (size_t i = 0; i < raw.size(); ++i) {
      std::vector<uint8_t> changed = raw;
      // Flipping one bit and then re-encoding keeps the text valid Base64, so only the content
      // checks can refuse it.
      changed[i] ^= 0x01;
      std::vector<uint8_t> plain;
      EXPECT_FALSE(Decode(parties->ServerLink(), Text(changed), plain))
          << c.crypting << c.signing << " byte " << i;
      EXPECT_TRUE(plain.empty());
    }
  }
}

TEST(MessageBlock, ShortBlocksAreRejected) {
  auto parties = KvTest::MakeParties(KvTest::Options(true, true));
  const std::vector<uint8_t> raw = Raw(Encode(parties->ClientLink(), "x"));
  std::vector<uint8_t> plain;
  // For the 209-byte block of "x": nothing, one byte, the signature alone, and all 208 header
  // bytes without the body.
  for (size_t length : {size_t{0}, size_t{1}, size_t{64}, size_t{64 + 16 + 128}}) {
    EXPECT_FALSE(Decode(parties->ServerLink(), Text({raw.begin(), raw.begin() + length}), plain))
        << length;
  }
  EXPECT_TRUE(Decode(parties->ServerLink(), Text(raw), plain));
  // An empty message cannot be encoded.
  EXPECT_FALSE(EncodeMessage(parties->ClientLink(), raw.data(), 0, plain, nullptr));
}

TEST(MessageBlock, EncryptingDrawsAFreshSessionKeyButSigningIsDeterministic) {
  auto encrypting = KvTest::MakeParties(KvTest::Options(true, false));
  // The session key is random each time, so equal messages give different blocks; a PKCS#1 v1.5
  // signature of the same digest is the same each time.
  EXPECT_NE(Encode(encrypting->ClientLink(), "same"), Encode(encrypting->ClientLink(), "same"));
  auto signing = KvTest::MakeParties(KvTest::Options(false, true));
  EXPECT_EQ(Encode(signing->ClientLink(), "same"), Encode(signing->ClientLink(), "same"));
}

TEST(MessageBlock, ALinkShortOfAKeyRefusesBothWays) {
  auto parties = KvTest::MakeParties(KvTest::Options(true, true));
  const std::vector<uint8_t> block = Encode(parties->ClientLink(), "secret");
  // Links marked for protection, each missing one key.
  auto noCryptPeer = std::make_unique<KvSecure::CKeyLink>();
  noCryptPeer->SetOwners("client", "server");
  noCryptPeer->SetCrypting(true, 1024, nullptr, KvSecure::CRsaKey::Generate(1024, "own"));
  auto noSignPeer = std::make_unique<KvSecure::CKeyLink>();
  noSignPeer->SetOwners("server", "client");
  noSignPeer->SetSigning(true, 512, KvSecure::CRsaKey::Generate(512, "own"), nullptr);
  auto noCryptOwn = std::make_unique<KvSecure::CKeyLink>();
  noCryptOwn->SetOwners("server", "client");
  noCryptOwn->SetCrypting(true, 1024, KvSecure::CRsaKey::Generate(1024, "peer")->MakePublic(), nullptr);
  // The links lack the crypt peer public, the sign peer public and the crypt own private key in
  // turn. Encoding fails for all three and leaves out empty, even though the second and third hold
  // the keys that sending would use.
  for (const KvSecure::CKeyLink* link : {noCryptPeer.get(), noSignPeer.get(), noCryptOwn.get()}) {
    std::vector<uint8_t> out;
    const uint8_t data[] = {'x'};
    EXPECT_FALSE(EncodeMessage(*link, data, 1, out, nullptr)) << link->GetPrivateOwner();
    EXPECT_TRUE(out.empty());
  }
  std::vector<uint8_t> plain;
  // Decoding fails too: one link cannot check the signature, and the other cannot open the session
  // key.
  EXPECT_FALSE(Decode(*noSignPeer, block, plain));
  EXPECT_FALSE(Decode(*noCryptOwn, block, plain));
}

TEST(MessageBlock, SessionKeysDiffer) {
  uint8_t first[16], second[16];
  ASSERT_TRUE(KvSecure::MakeSessionKey(first));
  ASSERT_TRUE(KvSecure::MakeSessionKey(second));
  // Two 16-byte keys drawn in a row differ.
  EXPECT_NE(std::memcmp(first, second, 16), 0);
}

TEST(MessageBlock, HexTextOfBytes) {
  const uint8_t bytes[] = {0x00, 0x0F, 0xA0, 0xFF};
  const std::vector<uint8_t> text = KvSecure::HexText(bytes, sizeof bytes);
  // Two upper-case digits per byte and a closing NUL, so 4 bytes give 9.
  EXPECT_EQ(std::string(text.begin(), text.end()), std::string("000FA0FF\0", 9));
}
