/*
 * Checks the server's catalog packing against the client's own Win32::Unpack. It covers the packed
 * layout of a short input, a round trip of a one-byte and a 100000-byte input, the splitting of
 * Base64 text into numbered parts, and the "220" replies that carry those parts and close the
 * answer.
 */
#include "tests/peer/CatalogPack.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Pack.h"

namespace {

const std::string kFS = "\x1C";
const std::string kGS = "\x1D";
const std::string kRS = "\x1E";
const std::string kUS = "\x1F";

// Unpacks Base64 text the way the client does, so a passing round trip means the client reads what
// the server writes.
std::vector<unsigned char> Unpacked(const std::string& base64) {
  std::vector<unsigned char> out;
  Win32::Unpack(std::vector<char>(base64.begin(), base64.end()), out);
  return out;
}

TEST(CatalogPack, PackedFormIsTheDigestTheLengthBigEndianThenZlib) {
  const std::string packed = KvTest::PackBytes("abc");
  ASSERT_GT(packed.size(), 20u);
  // The length 3 of "abc" fills the last four of these 20 bytes, high byte first.
  EXPECT_EQ(packed.substr(0, 20),
            std::string("\x90\x01\x50\x98\x3c\xd2\x4f\xb0\xd6\x96\x3f\x7d\x28\xe1\x7f\x72\x00\x00\x00\x03", 20));
  EXPECT_EQ(packed[20], '\x78');  // a zlib stream
}

TEST(CatalogPack, TheClientUnpacksWhatTheServerPacks) {
  std::string data(100000, '\0');
  // i * 7919 mod 251 spreads the byte values 0 to 250, zeros included, over 100000 bytes, so the
  // round trip covers binary data and a long input.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7919) % 251);
  for (const std::string& input : {std::string("x"), data}) {
    const std::vector<unsigned char> out = Unpacked(KvTest::PackBase64(input));
    EXPECT_EQ(std::string(out.begin(), out.end()), input);
  }
  EXPECT_EQ(KvTest::Base64("abcd"), "YWJjZA==");
}

TEST(CatalogPack, PartsJoinBackInNumberOrder) {
  // Ten characters in parts of four give parts of 4, 4 and 2 characters, numbered from 1.
  const std::vector<KvTest::CatalogPart> parts = KvTest::SplitCatalogParts("ABCDEFGHIJ", 4);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].number, 1);
  EXPECT_EQ(parts[2].number, 3);
  EXPECT_EQ(parts[0].text + parts[1].text + parts[2].text, "ABCDEFGHIJ");
}

TEST(CatalogPack, RepliesCarryTheirRecordsAndEndWithTheClosingReply) {
  // Parts come in the order given, 2 and 1 in the first reply and 3 in the second, two per reply.
  // Each record is RS 0 and RS 3 with the part number and RS 4 with its text, and a reply with the
  // header only closes the answer.
  const std::string frames = KvTest::CatalogReplyFrames({{2, "QUJD"}, {1, "ZA=="}, {3, "x"}}, 2);
  const std::string header = kFS + "220" + kGS + "CATALOG" + kUS + "0";
  EXPECT_EQ(frames, header + kGS + kRS + "0" + kUS + "2" + kRS + "3" + kUS + "2" + kRS + "4" + kUS + "QUJD" +  //
                        kGS + kRS + "0" + kUS + "1" + kRS + "3" + kUS + "1" + kRS + "4" + kUS + "ZA==" + kFS +  //
                        header + kGS + kRS + "0" + kUS + "3" + kRS + "3" + kUS + "3" + kRS + "4" + kUS + "x" + kFS +
                        header + kFS);
}

}  // namespace
