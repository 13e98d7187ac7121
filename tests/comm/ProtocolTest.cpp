/*
 * Checks that WireText<N>() gives N's decimal digits as a NUL-terminated string for zero, protocol
 * numbers and INT_MAX, and that it works in constant expressions.
 */
#include "comm/Protocol.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using namespace KvComm2;

TEST(Protocol, WireTextIsTheNumberInDecimal) {
  EXPECT_EQ(std::string(WireText<0>()), "0");
  EXPECT_EQ(std::string(WireText<EnvelopeKind::kPlain>()), "1");
  EXPECT_EQ(std::string(WireText<MessageType::kOpenTable>()), "106");
  EXPECT_EQ(std::string(WireText<MessageType::kOpenCondition>()), "122");
  EXPECT_EQ(std::string(WireText<StatusCode::kCompressionOn>()), "1000");
  EXPECT_EQ(std::string(WireText<2147483647>()), "2147483647");
}

TEST(Protocol, WireTextIsAConstant) {
  // It initialises a constant pointer, as the controller's message names do.
  constexpr const char* text = WireText<MessageType::kHistoryQuery>();
  // These run at compile time; text[3] being NUL shows that the text ends right after the three
  // digits of 120.
  static_assert(text[0] == '1');
  static_assert(text[3] == '\0');
  EXPECT_STREQ(text, "120");
}

}  // namespace
