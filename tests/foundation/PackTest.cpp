/*
 * Checks the envelope that Win32::Pack builds and Win32::Unpack reads: a 16-byte digest, a 4-byte
 * big-endian length of the original data, then a zlib stream. Unpack takes the raw bytes, or their
 * base64 text as a vector of char. A fixture made by another tool pins the format from outside.
 * Other tests change single bytes of that fixture to reach each error Unpack reports, and
 * round-trip generated data.
 */
#include "foundation/Pack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/Base64.h"
#include "foundation/Exception.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A catalog of 30 bytes packed by an independent tool: MD5, 00 00 00 1E, zlib.
constexpr char kCatalogText[] = "0wJ0SvLh0Ecz5hRkRSEjmQAAAB542rNJTixJzMlPVyhLLSrOzM+zVTIAAUM9AwMlfTsAngoI2w==";
// The 30 bytes that the fixture's length announces and that its stream holds.
constexpr char kCatalog[] = "<catalog version=\"000001.00\"/>";

Bytes Decoded(const std::string& text) {
  Bytes bytes;
  Base64Decode(text.data(), text.size(), bytes);
  return bytes;
}

std::vector<char> Text(const std::string& text) { return std::vector<char>(text.begin(), text.end()); }

// Runs one Unpack call that must fail and returns its message. The output starts non-empty so each
// failure is also checked to clear it. A call that succeeds returns a text no error has, so the
// caller's comparison fails visibly.
std::wstring UnpackError(const std::function<void(Bytes&)>& call) {
  Bytes out = {1, 2, 3};
  try {
    call(out);
  } catch (const Win32::CException& e) {
    EXPECT_STREQ(e.GetWhere(), L"Win32::Unpack");
    EXPECT_TRUE(out.empty());
    return e.GetWhat();
  }
  return L"(unpacked)";
}

TEST(Pack, UnpacksAnEnvelopeMadeElsewhere) {
  Bytes out;
  Win32::Unpack(Text(kCatalogText), out);
  EXPECT_EQ(std::string(out.begin(), out.end()), kCatalog);
}

TEST(Pack, PackedFormStartsWithDigestAndBigEndianLength) {
  Bytes packed;
  Win32::Pack(Bytes{'a', 'b', 'c'}, packed);
  // Sixteen digest bytes, then the length 3 written most significant byte first.
  const Bytes header = {0x90, 0x01, 0x50, 0x98, 0x3C, 0xD2, 0x4F, 0xB0, 0xD6, 0x96,
                        0x3F, 0x7D, 0x28, 0xE1, 0x7F, 0x72, 0x00, 0x00, 0x00, 0x03};
  ASSERT_GT(packed.size(), header.size());
  EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 20), header);
  EXPECT_EQ(packed[20], 0x78);  // a zlib stream at the best compression
  EXPECT_EQ(packed[21], 0xDA);
}

TEST(Pack, RoundTripsSmallAndLargeData) {
  Bytes large(100000);
  uint32_t seed = 1;
  // A fixed linear congruential sequence gives repeatable bytes that compress poorly; only the top
  // byte of each state is kept.
  for (auto& b : large) b = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 24);
  for (const Bytes& data : {Bytes{0x42}, large}) {
    Bytes out;
    // Both Pack forms are used, and the second Unpack writes into a vector that already holds the
    // data, so it must replace that content rather than append to it.
    Win32::Unpack(Win32::Pack(data), out);
    EXPECT_EQ(out, data);
    Bytes packed;
    Win32::Pack(data, packed);
    Win32::Unpack(packed, out);
    EXPECT_EQ(out, data);
  }
}

TEST(Pack, CompressBound) {
  // Both values fit n + n/4096 + n/16384 + 11: for 100000 that adds 24 and 6 to the 11 an empty
  // input gets.
  EXPECT_EQ(Win32::GetCompressBound(0), 11u);
  EXPECT_EQ(Win32::GetCompressBound(100000), 100000u + 24 + 6 + 11);
}

// The fixture with one change to its bytes.
std::wstring TamperedError(const std::function<void(Bytes&)>& change) {
  Bytes packed = Decoded(kCatalogText);
  change(packed);
  return UnpackError([&](Bytes& out) { Win32::Unpack(packed, out); });
}

TEST(Pack, EveryUnpackErrorHasItsText) {
  EXPECT_EQ(UnpackError([](Bytes& out) { Win32::Unpack(std::vector<char>(), out); }), L"Empty Packed data");
  EXPECT_EQ(UnpackError([](Bytes& out) { Win32::Unpack(Text("****"), out); }), L"Error unpacking base64 data");
  EXPECT_EQ(UnpackError([](Bytes& out) { Win32::Unpack(Text("0wJ0Sv*Lh0Ecz5hRkRSEjmQAAAB542rNJTixJzMlPVyhLLSrOzM+zVTIAAUM9AwMlfTsAngoI2w=="), out); }),
            L"Error unpacking base64 data");
  EXPECT_EQ(TamperedError([](Bytes& p) { p.resize(19); }), L"Unpacked data is too short");
  EXPECT_EQ(TamperedError([](Bytes& p) { p[16] = p[17] = p[18] = p[19] = 0; }), L"Unpacked data is empty");
  // A flipped first zlib byte breaks the stream header, losing 6 bytes cuts off its tail, and
  // keeping just 20 bytes leaves no stream at all.
  EXPECT_EQ(TamperedError([](Bytes& p) { p[20] ^= 0xFF; }), L"Error uncompressing data");
  EXPECT_EQ(TamperedError([](Bytes& p) { p.resize(p.size() - 6); }), L"Error uncompressing data");
  EXPECT_EQ(TamperedError([](Bytes& p) { p.resize(20); }), L"Error uncompressing data");
  // The announced length is off by one from the 30 bytes the stream yields.
  EXPECT_EQ(TamperedError([](Bytes& p) { p[19] += 1; }), L"Uncompressed size is invalid");
  EXPECT_EQ(TamperedError([](Bytes& p) { p[19] -= 1; }), L"Uncompressed size is invalid");
  // Here the data decompresses to the right length, so only the comparison with the digest fails.
  EXPECT_EQ(TamperedError([](Bytes& p) { p[0] ^= 1; }), L"Uncompressed data corrupted");
  EXPECT_EQ(TamperedError([](Bytes& p) { p[15] ^= 0x80; }), L"Uncompressed data corrupted");
}

TEST(Pack, HugeAnnouncedLengthIsRefusedBeforeAnyAllocation) {
  // 35 bytes of zlib data cannot hold 4 GiB: refused at once, nothing that size allocated.
  EXPECT_EQ(TamperedError([](Bytes& p) { p[16] = p[17] = p[18] = p[19] = 0xFF; }), L"Uncompressed size is invalid");
}

// A megabyte of zeros shrinks far more than random data, yet the check that refuses a 4 GiB
// announcement must still let it through.
TEST(Pack, HighlyCompressedDataWithinTheBoundUnpacks) {
  const Bytes zeros(1 << 20, 0);
  Bytes packed;
  Win32::Pack(zeros, packed);
  Bytes out;
  Win32::Unpack(packed, out);
  EXPECT_EQ(out, zeros);
}

}  // namespace
