/*
 * Checks the Base64 encoder and decoder in three ways: the vector forms through small Encode and
 * Decode helpers, the fixed-buffer forms with their pointer and capacity checks, and the size
 * helpers together with IsBase64Char. Decoding skips whitespace, stops at padding and refuses any
 * other character outside the alphabet.
 */
#include "foundation/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Encode also checks that the returned count equals the output vector's length.
std::string Encode(const std::string& data) {
  std::vector<char> out;
  const size_t n = Base64Encode(reinterpret_cast<const unsigned char*>(data.data()), data.size(), out);
  EXPECT_EQ(n, out.size());
  return std::string(out.begin(), out.end());
}

// The optional count lets a test see the decoder's answer, such as 0 for a refused text.
std::string Decode(const std::string& text, size_t* count = nullptr) {
  std::vector<unsigned char> out;
  const size_t n = Base64Decode(text.data(), text.size(), out);
  if (count) *count = n;
  return std::string(out.begin(), out.end());
}

struct Base64Case {
  const char* data;
  const char* text;
};

// RFC 4648, section 10.
const Base64Case kVectors[] = {{"f", "Zg=="},       {"fo", "Zm8="},     {"foo", "Zm9v"},
                               {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};

TEST(Base64, EncodesAndDecodesStandardVectors) {
  for (const auto& c : kVectors) {
    EXPECT_EQ(Encode(c.data), c.text);
    EXPECT_EQ(Decode(c.text), c.data) << c.text;
  }
}

TEST(Base64, AllByteValuesRoundTripWithTheWholeAlphabet) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  const std::string text = Encode(bytes);
  // 256 bytes make 85 full groups of three plus one group of one byte, 86 groups of 4 characters,
  // 344 in all; the last group ends in "==".
  EXPECT_EQ(text.size(), 344u);
  EXPECT_EQ(text.substr(0, 8), "AAECAwQF");
  EXPECT_EQ(text.substr(text.size() - 8), "/P3+/w==");
  EXPECT_EQ(Decode(text), bytes);
}

TEST(Base64, SkipsLineBreaksAndBlanks) {
  size_t n = 0;
  EXPECT_EQ(Decode("Zm9v\r\nYmFy\r\n", &n), "foobar");
  // The count is the 6 decoded bytes; the line breaks add nothing to it.
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(Decode(" Zm\t9vY g==\n"), "foob");
}

TEST(Base64, PaddingEndsTheText) {
  // Everything after the first '=' is dropped, whether the padding ends a short group or follows a
  // whole one.
  EXPECT_EQ(Decode("Zg==Zm9v"), "f");
  EXPECT_EQ(Decode("Zm9v=Zm9v"), "foo");
}

TEST(Base64, ForeignCharacterIsRefused) {
  size_t n = 99;
  // The vector form returns nothing and a count of 0 once it meets '*'.
  EXPECT_EQ(Decode("Zm9v*YmFy", &n), "");
  EXPECT_EQ(n, 0u);

  // The buffer form decodes what it can but answers false.
  unsigned char buffer[16] = {};
  size_t written = 0;
  EXPECT_FALSE(Base64DecodeBuffer("Zm9v*YmFy", 9, buffer, sizeof buffer, written));
  EXPECT_EQ(written, 6u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), written), "foobar");
}

TEST(Base64, BufferFormsCheckPointersAndCapacity) {
  const unsigned char data[] = {'f', 'o', 'o', 'b'};
  char text[16];
  size_t written = 0;
  EXPECT_FALSE(Base64EncodeBuffer(nullptr, 4, text, sizeof text, written));
  EXPECT_FALSE(Base64EncodeBuffer(data, 4, nullptr, 16, written));
  EXPECT_FALSE(Base64EncodeBuffer(data, 4, text, 9, written));  // needs 8 + 2
  ASSERT_TRUE(Base64EncodeBuffer(data, 4, text, 10, written));
  EXPECT_EQ(written, 8u);
  // The text is read as a C string here, so the encoder also writes the terminator.
  EXPECT_STREQ(text, "Zm9vYg==");

  unsigned char bytes[8];
  EXPECT_FALSE(Base64DecodeBuffer(nullptr, 8, bytes, sizeof bytes, written));
  EXPECT_FALSE(Base64DecodeBuffer("Zm9vYg==", 8, nullptr, 8, written));
  // "Zm9vYg==" is two groups of 4 characters, so the buffer needs room for two groups of 3 bytes,
  // even though only 4 bytes are written.
  EXPECT_FALSE(Base64DecodeBuffer("Zm9vYg==", 8, bytes, 5, written));  // needs 6
  ASSERT_TRUE(Base64DecodeBuffer("Zm9vYg==", 8, bytes, 6, written));
  EXPECT_EQ(written, 4u);
}

TEST(Base64, SizesAndAlphabet) {
  // Both size helpers answer 20 more than the bare length: 4 bytes encode to 8 characters, 28 in
  // all, and 5 characters round up to two groups of 3 bytes, 26 in all.
  EXPECT_EQ(Base64EncodedSize(0), 20u);
  EXPECT_EQ(Base64EncodedSize(4), 28u);
  EXPECT_EQ(Base64DecodedSize(0), 20u);
  EXPECT_EQ(Base64DecodedSize(5), 26u);
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  int count = 0;
  // Counting over all 256 char values shows exactly 64 accepted, and '=' is not one of them.
  for (int c = -128; c < 128; ++c) count += IsBase64Char(static_cast<char>(c));
  EXPECT_EQ(count, 64);
  for (char c : alphabet) EXPECT_TRUE(IsBase64Char(c)) << c;
  EXPECT_FALSE(IsBase64Char('='));
}

}  // namespace
