/*
 * Exercises the RSA helpers with one fixed 512-bit key, loaded into a key store built from raw
 * key-file bytes. Signing and decrypting use the link's own private key, and verifying and
 * encrypting use its peer public key, so one link covers both halves. Results are checked against
 * a signature made elsewhere, through encrypt/decrypt round trips, and through refusals by a key
 * that holds nothing.
 */
#include "KvSecureKernel/RsaOps.h"

#include <gtest/gtest.h>

#include <string>

#include "KvSecureKernel/KeyStore.h"
#include "foundation/Md5.h"
#include "tests/KvSecureKernel/KeyFixture.h"
#include "tests/support/HexText.h"

namespace {

// A fixed 512-bit key, and the signature another RSA implementation makes
// with it over MD5("abc"): PKCS#1 v1.5 with the MD5 DigestInfo.
const char kN[] = "ad5ee3b96e230b58010b18a5726a69f6fa30795c760d17fcd537d12dc21bbbbf0104e1790275a0a83fe6b812b7eeb6ca7d529583780caae5c3e64bf90d0061eb";
const char kE[] = "010001";
const char kD[] = "7d4867e9b4f4301b5d4da676d092a3966d3fa043b7af4899557f2b7314a533eae735e83d603610c457e745ea8f39df8ab366f91f91c90defea427d6a5d294361";
const char kP[] = "dd7aa11ab2ecdc5cd908bcfb3a759747f8ed00132854bafbb733ec204cc492bb";
const char kQ[] = "c864a8b5a9540ec3a0b54f8843c4520dc21d072c5eb300e07f3a0b3c20d67291";
const char kDmp1[] = "05d6f5e87e4f40803238c8c2d707c2b5631adca5a4aa97438bd112a8c75d6781";
const char kDmq1[] = "85654c513158bd434875a96dc1feabc870d135f7394adb689608a375f13e0fa1";
const char kIqmp[] = "7d9aa9580bdfea795153d5a389f553933d6a676abf982a3b5df09537e713c1b7";
// The signature is fixed because PKCS#1 v1.5 signature padding has no random part. Both loads of
// the key must therefore reproduce it byte for byte.
const char kSignatureOfAbc[] = "6b9fc8bcb7448628843e2b8b90add50bd9c823824af5371391e06b2d3a54f94fed4e9f5f6daaddc2fea6dd8dfb621581593ebdcb5cf9221dd69246acd25161f3";

// A store whose link signs with the fixed key (own private) and verifies with
// its public half (peer public); with `full` false the private key has no factors.
std::unique_ptr<KvSecure::CKeyStore> FixedKeyStore(bool full) {
  KvTest::CFileBytes f;
  f.Raw("QNET0").Str("S").U32(1).Raw("QNOD0").Str("me").U32(1);
  f.Raw("QCHA1").Byte(0).Byte(1).Str("me").Str("srv").Byte(0).Byte(0).Byte(1).Byte(1).U32(0).U32(512);
  // The private record (n, e, d) is followed either by the five CRT values or, when full is false,
  // by five zero words in their place. The signing test expects the same result either way.
  f.Raw("QRSK0").U32(2).Str("k").HexNum(kN).HexNum(kE).HexNum(kD);
  if (full) {
    f.HexNum(kP).HexNum(kQ).HexNum(kDmp1).HexNum(kDmq1).HexNum(kIqmp);
  } else {
    for (int i = 0; i < 5; ++i) f.U32(0);
  }
  f.Raw("QRSK0").U32(1).Str("k").HexNum(kN).HexNum(kE);
  auto store = std::make_unique<KvSecure::CKeyStore>();
  // EXPECT is used instead of ASSERT because a gtest ASSERT cannot appear in a function that
  // returns a value. A failed load still returns the store, and the caller's link check then
  // fails.
  EXPECT_TRUE(store->LoadBytes(f.Bytes()));
  return store;
}

using KvTest::Hex;

}  // namespace

TEST(RsaOps, SignatureMatchesTheStandardEncodingWithAndWithoutFactors) {
  // Runs once with the CRT factors and once without them. RSA signing gives one result for a key
  // whichever way it is computed, so both runs must match the fixed signature.
  for (bool full : {true, false}) {
    auto store = FixedKeyStore(full);
    const KvSecure::CKeyLink* link = store->FindLink("me", "srv");
    ASSERT_NE(link, nullptr);
    CMd5 md5;
    md5.Update("abc", 3);
    const CMd5::Digest digest = md5.Final();
    std::vector<uint8_t> signature;
    ASSERT_TRUE(KvSecure::RsaSignMd5(*link->GetSignOwnPrivate(), digest.data(), signature)) << full;
    EXPECT_EQ(Hex(signature), kSignatureOfAbc) << full;
    EXPECT_TRUE(KvSecure::RsaVerifyMd5(*link->GetSignPeerPublic(), digest.data(), signature.data(),
                                       signature.size()));
    // Flipping the top bit of a single byte must be enough to make verification fail.
    signature[10] ^= 0x80;
    EXPECT_FALSE(KvSecure::RsaVerifyMd5(*link->GetSignPeerPublic(), digest.data(), signature.data(),
                                        signature.size()));
  }
}

TEST(RsaOps, PublicEncryptionFillsTheModulusAndDecryptsBack) {
  auto store = FixedKeyStore(true);
  const KvSecure::CKeyLink* link = store->FindLink("me", "srv");
  const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  std::vector<uint8_t> block, back;
  ASSERT_TRUE(KvSecure::RsaPublicEncrypt(*link->GetSignPeerPublic(), key, sizeof key, block));
  // The encrypted block always has the modulus length: 512 bits is 64 bytes.
  EXPECT_EQ(block.size(), 64u);
  ASSERT_TRUE(KvSecure::RsaPrivateDecrypt(*link->GetSignOwnPrivate(), block.data(), block.size(), back));
  EXPECT_EQ(back, std::vector<uint8_t>(key, key + 16));
  // More than the padding leaves room for is refused.
  std::vector<uint8_t> tooLong(64 - 10, 0x55);
  EXPECT_FALSE(KvSecure::RsaPublicEncrypt(*link->GetSignPeerPublic(), tooLong.data(), tooLong.size(), block));
  // A refused call leaves the output vector empty.
  EXPECT_TRUE(block.empty());
}

TEST(RsaOps, KeysThatAreNotLoadedRefuseEveryOperation) {
  // A default-constructed key holds no numbers. Every operation must return false, GetSize must
  // report 0, and MakePublic must give null.
  KvSecure::CRsaKey empty;
  const uint8_t digest[16] = {};
  std::vector<uint8_t> out;
  EXPECT_FALSE(KvSecure::RsaSignMd5(empty, digest, out));
  EXPECT_FALSE(KvSecure::RsaVerifyMd5(empty, digest, digest, 16));
  EXPECT_FALSE(KvSecure::RsaPublicEncrypt(empty, digest, 16, out));
  EXPECT_FALSE(KvSecure::RsaPrivateDecrypt(empty, digest, 16, out));
  EXPECT_EQ(empty.GetSize(), 0u);
  EXPECT_EQ(empty.MakePublic(), nullptr);
}
