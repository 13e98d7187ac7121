/*
 * Checks that CMessageBuilder lays out frames with the FS, GS, RS and US separators byte for byte
 * and formats integers signed or unsigned. It also checks empty and null strings, and refuses
 * values that hold a separator or NUL. One test parses a built frame back with CMessage.
 */
#include "comm/MessageBuilder.h"

#include <gtest/gtest.h>

#include "comm/Message.h"
#include "foundation/Exception.h"

using KvComm2::CMessageBuilder;

TEST(MessageBuilder, BuildsCompressionRequestByteForByte) {
  CMessageBuilder b(128);
  // AppendFS(nullptr) closes the frame with a lone FS. That gives 10 bytes: FS, 3 digits, GS, 4
  // digits, FS.
  b.AppendFS("100").AppendGS("1000").AppendFS(nullptr);
  EXPECT_EQ(b.GetBytes(), std::string("\x1C\x31\x30\x30\x1D\x31\x30\x30\x30\x1C"));
  EXPECT_EQ(b.GetLength(), 10u);
}

TEST(MessageBuilder, FormatsNumbersSignedAndUnsigned) {
  CMessageBuilder b;
  // With false, the value is printed unsigned: -1 becomes 4294967295 at 32 bits and
  // 18446744073709551615 at 64 bits. AppendInt and AppendInt64 add no separator.
  b.AppendFSInt(-5).AppendGSInt(-1, false).AppendRSInt64(-9000000000LL)
      .AppendUSInt64(-1, false).AppendInt(7).AppendInt64(1LL << 40, false).AppendFS(nullptr);
  EXPECT_EQ(b.GetBytes(), std::string("\x1C-5\x1D" "4294967295\x1E-9000000000\x1F"
                                      "18446744073709551615" "7" "1099511627776\x1C"));
}

TEST(MessageBuilder, StringFormsAndEmptyValues) {
  CMessageBuilder b;
  // Empty strings leave bare separators, and AppendText(nullptr) adds nothing at all.
  b.AppendFSString("120").AppendGSString("").AppendRS("").AppendUSString("\xC0\xC1")
      .AppendText("x").AppendText(nullptr).AppendString("y").AppendFS(nullptr);
  EXPECT_EQ(b.GetBytes(), std::string("\x1C" "120\x1D\x1E\x1F\xC0\xC1xy\x1C"));
}

TEST(MessageBuilder, SeveralMessagesInOneBuilderParseBack) {
  CMessageBuilder b;
  b.AppendFS("100").AppendGS("50").AppendUS("00:00:00").AppendFS(nullptr);
  const CMessage m(b.GetData(), b.GetLength());
  // Field 1 is the value after GS, and field 2 the text after US.
  EXPECT_EQ(m.GetType(), 100);
  EXPECT_EQ(m.GetInt(1), 50);
  EXPECT_STREQ(m.GetText(2), "00:00:00");
}

TEST(MessageBuilder, RefusesValuesThatWouldSplitAFrame) {
  const std::string bad[] = {std::string("a\0b", 3), "a\x1C" "b", "\x1D", "x\x1E", "\x1F" "y"};
  for (const auto& value : bad) {
    CMessageBuilder b;
    b.AppendFS("100");
    EXPECT_THROW(b.AppendGSString(value), Win32::CException);
    EXPECT_THROW(b.AppendString(value), Win32::CException);
    // The c_str forms would stop at the NUL, so they are tried only for values without one.
    if (value.find('\0') == std::string::npos) {
      EXPECT_THROW(b.AppendUS(value.c_str()), Win32::CException);
      EXPECT_THROW(b.AppendText(value.c_str()), Win32::CException);
    }
    // Each refusal must happen before any byte is appended, so the builder keeps only what came
    // before.
    EXPECT_EQ(b.GetBytes(), "\x1C" "100") << "a refused value leaves nothing behind";
  }
}
