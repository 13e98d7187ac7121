/*
 * Checks the MD5 class against the RFC 1321 vectors and padding edge lengths. It also checks that
 * input split into pieces, null or empty input, and repeated Final calls do not change the digest.
 * Md5Hex runs Update, Final and ToHexString in the order a digest needs; the hex text is upper
 * case and stays all zeros until Final.
 */
#include "foundation/Md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Md5Hex(const std::string& data) {
  CMd5 md5;
  md5.Update(data.data(), data.size());
  md5.Final();
  return md5.ToHexString();
}

struct Md5Case {
  const char* input;
  const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
const Md5Case kRfc1321[] = {
    {"", "D41D8CD98F00B204E9800998ECF8427E"},
    {"a", "0CC175B9C0F1B6A831C399E269772661"},
    {"abc", "900150983CD24FB0D6963F7D28E17F72"},
    {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
    {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "D174AB98D277D9F5A5611C2C9F419D9F"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57EDF4A22BE3C955AC49DA2E2107B67A"},
};

TEST(Md5, MatchesRfc1321Vectors) {
  for (const auto& c : kRfc1321) EXPECT_EQ(Md5Hex(c.input), c.digest) << '"' << c.input << '"';
}

TEST(Md5, PaddingAcrossBlockBoundaries) {
  // 55, 56 and 64 bytes put the length field in the same, the next and a fresh block.
  EXPECT_EQ(Md5Hex(std::string(55, 'a')), "EF1772B6DFF9A122358552954AD0DF65");
  EXPECT_EQ(Md5Hex(std::string(56, 'a')), "3B0C8AC703F828B04C6C197006D17218");
  EXPECT_EQ(Md5Hex(std::string(64, 'a')), "014842D480B571495A4A0363793F7367");
}

TEST(Md5, PiecewiseUpdatesEqualOneUpdate) {
  std::string data;
  // i * 7 wraps through the char range, which gives varied byte values.
  for (int i = 0; i < 1000; ++i) data.push_back(static_cast<char>(i * 7));
  CMd5 pieces;
  // Piece sizes follow step * 3 % 97 + 1, giving 1, 4, 13, 40, 24, 73, 26 and so on, between 1 and
  // 97 bytes, so pieces cross block boundaries unevenly; the last piece is cut to what remains.
  for (size_t at = 0, step = 1; at < data.size(); at += step, step = step * 3 % 97 + 1)
    pieces.Update(data.data() + at, std::min(step, data.size() - at));
  pieces.Final();
  EXPECT_EQ(pieces.ToHexString(), Md5Hex(data));
}

TEST(Md5, IgnoresNullAndEmptyInputAndFinalIsRepeatable) {
  CMd5 md5;
  // A null pointer with a nonzero length adds nothing.
  md5.Update(nullptr, 5);
  md5.Update("abc", 0);
  md5.Update("abc", 3);
  const CMd5::Digest first = md5.Final();
  md5.Update("more", 4);
  // After Final, later updates are ignored and Final returns the same digest.
  EXPECT_EQ(md5.Final(), first);
  EXPECT_EQ(md5.ToHexString(), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(Md5, HexIsZeroUntilFinished) {
  CMd5 md5;
  md5.Update("abc", 3);
  EXPECT_EQ(md5.ToHexString(), std::string(32, '0'));
}

}  // namespace
