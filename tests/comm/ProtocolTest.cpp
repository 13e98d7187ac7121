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
  static_assert(WireText<MessageType::kHistoryQuery>()[0] == '1');
  static_assert(WireText<MessageType::kHistoryQuery>()[3] == '\0');
  EXPECT_EQ(WireText<MessageType::kHistoryQuery>(), WireText<MessageType::kHistoryQuery>());
}

}  // namespace
