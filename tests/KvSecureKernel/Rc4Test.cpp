/*
 * Checks the RC4 cipher through both entry points: the CRc4 object, which takes an explicit key
 * length, and Rc4Crypt, which the tests call with a 16-byte key array and no length. Results are
 * compared as lowercase hex text made by Hex.
 */
#include "KvSecureKernel/Rc4.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/HexText.h"

namespace {

using KvTest::Hex;

// Each case pairs an ASCII key and plaintext with the expected ciphertext in hex. The key length
// is the string length, so no terminator is fed to the cipher.
struct Rc4Case { const char* key; const char* plain; const char* cipher; };
const Rc4Case kTextVectors[] = {
    {"Key", "Plaintext", "bbf316e8d940af0ad3"},
    {"Wiki", "pedia", "1021bf0420"},
    {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
};

}  // namespace

TEST(Rc4, PublishedVectorsOfShortKeys) {
  for (const auto& c : kTextVectors) {
    const std::string key(c.key), plain(c.plain);
    std::vector<uint8_t> out(plain.size());
    KvSecure::CRc4 rc4(reinterpret_cast<const uint8_t*>(key.data()), key.size());
    rc4.Process(reinterpret_cast<const uint8_t*>(plain.data()), out.data(), out.size());
    EXPECT_EQ(Hex(out), c.cipher) << c.key;
  }
}

TEST(Rc4, KeyStreamOfA128BitKeyAtSeveralOffsets) {
  // Key 01 02 .. 10: the key stream at offsets 0, 16, 240 and 256.
  const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // Encrypting zeros yields the bare key stream, because XOR with zero leaves it unchanged. 272 =
  // 256 + 16 covers the last 16-byte window, read at offset 256.
  std::vector<uint8_t> zeros(272, 0), stream(272);
  KvSecure::Rc4Crypt(key, zeros.size(), zeros.data(), stream.data());
  auto at = [&](size_t offset) {
    return Hex(std::vector<uint8_t>(stream.begin() + offset, stream.begin() + offset + 16));
  };
  EXPECT_EQ(at(0), "9ac7cc9a609d1ef7b2932899cde41b97");
  EXPECT_EQ(at(16), "5248c4959014126a6e8a84f11d1a9e1c");
  EXPECT_EQ(at(240), "065902e4b620f6cc36c8589f66432f2b");
  EXPECT_EQ(at(256), "d39d566bc6bce3010768151549f3873f");
}

TEST(Rc4, EachCallStartsAFreshKeyScheduleAndDecryptsInPlace) {
  // Only the first byte is 0x42. The other fifteen are zero-initialised.
  const uint8_t key[16] = {0x42};
  const std::string text = "same key stream for digest and body";
  std::vector<uint8_t> first(text.size()), second(text.size());
  KvSecure::Rc4Crypt(key, text.size(), reinterpret_cast<const uint8_t*>(text.data()), first.data());
  KvSecure::Rc4Crypt(key, text.size(), reinterpret_cast<const uint8_t*>(text.data()), second.data());
  EXPECT_EQ(first, second);
  // Input and output are the same buffer here. Applying the same key stream a second time restores
  // the text, because XOR twice cancels out.
  KvSecure::Rc4Crypt(key, first.size(), first.data(), first.data());
  EXPECT_EQ(std::string(first.begin(), first.end()), text);
}
