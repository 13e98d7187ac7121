#include "comm/Message.h"

#include <string>

#include <gtest/gtest.h>

#include "foundation/Exception.h"

namespace {

CMessage Parse(const std::string& frame) { return CMessage(frame.data(), frame.size()); }

}  // namespace

TEST(Message, ParsesStatusFrame) {
  const CMessage m = Parse("\x1C" "200\x1D" "1\x1C");
  ASSERT_EQ(m.GetFieldCount(), 3);
  EXPECT_STREQ(m.GetText(0), "200");
  EXPECT_STREQ(m.GetText(1), "1");
  EXPECT_EQ(m.GetSeparator(0), FS);
  EXPECT_EQ(m.GetSeparator(1), GS);
  EXPECT_EQ(m.GetSeparator(2), FS);
  EXPECT_EQ(m.GetType(), 200);
  EXPECT_EQ(m.GetInt(1), 1);
}

TEST(Message, KeepsEmptyFieldsAndCyrillicBytes) {
  const CMessage m = Parse("\x1C" "100\x1D\x1D" "a\x1E\xC0\xFF\xE0\x1F\x1C");
  ASSERT_EQ(m.GetFieldCount(), 6);
  EXPECT_STREQ(m.GetText(1), "");
  EXPECT_EQ(m.GetInt(1), 0);
  EXPECT_STREQ(m.GetText(2), "a");
  EXPECT_EQ(m.GetSeparator(3), RS);
  EXPECT_STREQ(m.GetText(3), "\xC0\xFF\xE0");
  EXPECT_EQ(m.GetSeparator(4), US);
  EXPECT_STREQ(m.GetText(4), "");
}

struct IntCase { const char* field; int getInt; int parseInt; int64_t int64; };
const IntCase kInts[] = {
    {"07", 7, 7, 7},
    {"123", 123, 123, 123},
    {"5", 5, 5, 5},
    {"1a", 10 + ('a' - '0'), 1, 1},  // two bytes are not checked to be digits
    {"", 0, 0, 0},
    {"-42", -42, -42, -42},
    {"4294967303", 2147483647, 2147483647, 4294967303LL},
};

TEST(Message, ReadsNumbersByLength) {
  for (const auto& c : kInts) {
    const CMessage m = Parse(std::string("\x1C" "220\x1D") + c.field + "\x1C");
    EXPECT_EQ(m.GetInt(1), c.getInt) << c.field;
    EXPECT_EQ(m.ParseInt(1), c.parseInt) << c.field;
    EXPECT_EQ(m.GetInt64(1), c.int64) << c.field;
  }
}

TEST(Message, AccessorsPastTheLastFieldReadEmpty) {
  const CMessage m = Parse("\x1C" "200\x1D" "15\x1C");
  for (int k : {2, 3, 1000, -1}) {
    EXPECT_STREQ(m.GetText(k), "") << k;
    EXPECT_EQ(m.GetInt(k), 0) << k;
    EXPECT_EQ(m.ParseInt(k), 0) << k;
    EXPECT_EQ(m.GetInt64(k), 0) << k;
  }
  EXPECT_EQ(m.GetSeparator(3), '\0');
}

TEST(Message, NulInsideFrameEndsTheParse) {
  const CMessage m = Parse(std::string("\x1C" "1\x1D" "ab\0cd\x1D" "ef\x1C", 12));
  ASSERT_EQ(m.GetFieldCount(), 3);
  EXPECT_STREQ(m.GetText(1), "ab");
  EXPECT_STREQ(m.GetText(2), "");
}

TEST(Message, RefusesFramesThatAreNotFrames) {
  for (const std::string& frame : {std::string(), std::string("\x1C"), std::string("200\x1C"),
                                    std::string("\x1D" "1\x1C")}) {
    try {
      Parse(frame);
      ADD_FAILURE() << "accepted " << frame;
    } catch (const Win32::CException& e) {
      EXPECT_STREQ(e.GetWhere(), L"CMessage::CMessage");
    }
  }
  EXPECT_THROW(CMessage(nullptr, 5), Win32::CException);
}

TEST(Message, StripEnvelopeExposesTheInnerMessage) {
  CMessage m = Parse("\x1C" "500\x1D" "kv\x1F" "user.user\x1F" "1\x1D" "1\x1D" "201\x1D" "SECURITIES\x1E" "3\x1C");
  m.StripEnvelope();
  EXPECT_EQ(m.GetType(), 201);
  EXPECT_EQ(m.GetFieldCount(), 4);
  EXPECT_EQ(m.GetSeparator(0), FS);
  EXPECT_STREQ(m.GetText(1), "SECURITIES");
  EXPECT_EQ(m.GetSeparator(2), RS);
  EXPECT_EQ(m.GetInt(2), 3);
}

TEST(Message, StripEnvelopeRefusesShortMessages) {
  CMessage m = Parse("\x1C" "500\x1D" "kv\x1D" "x\x1D" "1\x1D" "1\x1C");
  try {
    m.StripEnvelope();
    FAIL();
  } catch (const Win32::CException& e) {
    EXPECT_STREQ(e.GetWhere(), L"CMessage::StripEnvelope");
  }
  EXPECT_EQ(m.GetType(), 500);
}

TEST(Message, CopyToRebuildsTheFrameForThePingAnswer) {
  const std::string ping = "\x1C" "100\x1D" "50\x1F" "12:00:00\x1C";
  const CMessage m = Parse(ping);
  std::vector<char> bytes;
  m.CopyTo(bytes);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), ping);
  // The answer is the same message with type 200.
  bytes[1] = '2';
  const CMessage answer(bytes.data(), bytes.size());
  EXPECT_EQ(answer.GetType(), 200);
  EXPECT_EQ(answer.GetInt(1), 50);
  EXPECT_STREQ(answer.GetText(2), "12:00:00");
}

TEST(Message, CopyHasItsOwnCountAndFields) {
  auto* original = CMessage::Create("\x1C" "3\x1D" "T\x1C", 5);
  EXPECT_EQ(original->GetType(), 3);
  const CMessage copy(*original);
  original->Release();
  EXPECT_EQ(copy.GetType(), 3);
  EXPECT_STREQ(copy.GetText(1), "T");
}

TEST(Message, ReleaseDestroysAtZeroAndRefusesAnotherRelease) {
  auto* m = CMessage::Create("\x1C" "1\x1C", 3);
  m->AddRef();
  m->Release();
  m->Release();  // the last reference: destroyed here
  try {
    m->Release();
    FAIL();
  } catch (const Win32::CException& e) {
    EXPECT_STREQ(e.GetWhere(), L"CMessage::Release()");
    EXPECT_STREQ(e.GetWhat(), L"m_ref is already 0");
  }
}

TEST(Message, ReleaseOfAMessageNotMadeByCreateIsRefused) {
  CMessage m("\x1C" "1\x1C", 3);
  EXPECT_THROW(m.Release(), Win32::CException);
}

TEST(Message, SeparatorsAreFoundAtEveryPositionOfLongFields) {
  // Bytes next to the separators' values (0x1B, 0x20, 0x9C-0x9F, 0xFC-0xFF)
  // are field content; fields of every length put the separators at every
  // offset within an eight-byte word.
  const std::string content = "\x1B\x20\x9C\x9D\x9E\x9F\xFC\xFF\xC0" "abcdefghijklmnopq";
  for (size_t length = 0; length <= content.size(); ++length) {
    const std::string field = content.substr(0, length);
    const std::string frame = "\x1C" "2\x1D" + field + "\x1E" + field + "\x1F" + field + "\x1C";
    const CMessage m = Parse(frame);
    ASSERT_EQ(m.GetFieldCount(), 5) << length;
    EXPECT_EQ(m.GetText(1), field);
    EXPECT_EQ(m.GetSeparator(2), RS);
    EXPECT_EQ(m.GetText(2), field);
    EXPECT_EQ(m.GetSeparator(3), US);
    EXPECT_EQ(m.GetText(3), field);
  }
}

TEST(Message, NulInsideALongFieldEndsTheParse) {
  const std::string frame = std::string("\x1C" "2\x1D" "abcdefghij\0klmnop\x1D" "x\x1C", 23);
  const CMessage m = Parse(frame);
  ASSERT_EQ(m.GetFieldCount(), 3);
  EXPECT_STREQ(m.GetText(1), "abcdefghij");
}
