#pragma once
// The protocol's vocabulary as the wire carries it: message types (field 0
// of a frame), request and status codes (field 1), envelope kinds, the
// catalog's table types and the states of an order. Named once here, so the
// layers above use the names and never the numbers.

#include <array>
#include <cstddef>
#include <cstdint>

namespace KvComm2 {

namespace MessageType {
// Row changes of a subscribed table; the terminal's record requests use the
// same numbers for delete, insert and update.
constexpr int kDeleteRow = 1;
constexpr int kInsertRow = 2;
constexpr int kUpdateRow = 3;
constexpr int kClearTable = 4;
constexpr int kMergeRow = 5;
// Requests of the terminal; field 1 holds the request code.
constexpr int kRequest = 100;
// The subscription of a table, and of one keyed by its rows' names.
constexpr int kSubscribe = 101;
constexpr int kSubscribeByName = 105;
constexpr int kCloseTable = 103;
constexpr int kOpenTable = 106;
constexpr int kHistoryQuery = 120;
constexpr int kOpenCondition = 122;
constexpr int kCloseCondition = 123;
constexpr int kMarketCodesQuery = 124;
constexpr int kCurrentRows = 130;
// What the server sends.
constexpr int kStatus = 200;
constexpr int kTableData = 201;
constexpr int kMessage203 = 203;
constexpr int kTableDataMore = 205;
constexpr int kMessage220 = 220;
constexpr int kMessage224 = 224;
constexpr int kMessage230 = 230;
// Another message inside, plain or encrypted.
constexpr int kEnvelope = 500;
}  // namespace MessageType

// Field 1 of a request (message type 100).
namespace RequestCode {
constexpr int kLogin = 1;
// Answered with the ping status once everything asked before it was sent.
constexpr int kPing = 50;
constexpr int kSessionStart = 54;
constexpr int kCompression = 1000;
}  // namespace RequestCode

// Field 1 of a status message (type 200).
namespace StatusCode {
constexpr int kLoginAccepted = 1;
constexpr int kLoginRefused = 2;
constexpr int kPing = 50;
constexpr int kServerTime = 52;
// The rest of the stream is compressed.
constexpr int kCompressionOn = 1000;
constexpr int kPasswordRequest = 2003;
constexpr int kPlainPasswordRequest = 2004;
constexpr int kLoginRequest = 2007;
}  // namespace StatusCode

// How an envelope's body travels.
namespace EnvelopeKind {
constexpr int kPlain = 1;
constexpr int kEncrypted = 3;
}  // namespace EnvelopeKind

// The catalog's table types; the table views' composite kinds are the same
// numbers.
namespace TableType {
constexpr int32_t kQuotes = 1;
// Every trade of a market, as the chart follows it.
constexpr int32_t kAllTrades = 2;
constexpr int32_t kOrderBook = 3;
constexpr int32_t kInstruments = 4;
// A market's bars, asked for by history query and never subscribed.
constexpr int32_t kHistory = 7;
constexpr int32_t kPortfolio = 10;
constexpr int32_t kOrders = 11;
constexpr int32_t kTrades = 12;
constexpr int32_t kStopLosses = 14;
constexpr int32_t kTakeProfits = 15;
constexpr int32_t kMargin = 16;

// Tables keyed by instrument name: their rows are subscribed an instrument at
// a time, never as a whole at log-in.
constexpr bool IsNameKeyed(int32_t type) { return type == kQuotes || type == kAllTrades; }
}  // namespace TableType

// The values of an order's "I_ORDER_CONDITION".
namespace OrderState {
constexpr uint32_t kRegistering = 12;
constexpr uint32_t kActive = 13;
constexpr uint32_t kExecuted = 14;
constexpr uint32_t kPartlyExecuted = 15;
constexpr uint32_t kWithdrawn = 16;
constexpr uint32_t kAwaitingCondition = 20;
constexpr uint32_t kConditionMet = 21;
constexpr uint32_t kAwaitingExecution = 22;
constexpr uint32_t kSuspended = 26;
constexpr uint32_t kUnderReview = 30;
constexpr uint32_t kAwaitingActivation = 132;
}  // namespace OrderState

// The decimal text of a non-negative protocol number, made at compile time,
// for the places that take a field as text.
template <int N>
inline constexpr std::array<char, 12> kWireText = [] {
  static_assert(N >= 0);
  std::array<char, 12> text{};
  int digits = 0;
  for (int rest = N; rest != 0 || digits == 0; rest /= 10) ++digits;
  int value = N;
  for (int i = digits - 1; i >= 0; --i, value /= 10)
    text[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
  return text;
}();

template <int N>
constexpr const char* WireText() {
  return kWireText<N>.data();
}

}  // namespace KvComm2
