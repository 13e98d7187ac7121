/*
 * Tests two helpers of the connection progress dialog. One formats the received byte count in
 * kilobytes with one decimal; the other decides the dialog's state from a fake connection.
 */
#include "app/dialogs/ConnectionProgress.h"

#include <gtest/gtest.h>

#include "tests/app/dialogs/ConnectionFakes.h"

struct KilobyteCase { uint64_t bytes; const wchar_t* text; };
// Tenths are cut off, not rounded: 1023 / 1024 = 0.999 shows as 0.9, and 10 * 1024 + 1023 shows as
// 10.9. Five GiB checks that counts past 32 bits are shown whole.
const KilobyteCase kKilobytes[] = {
    {0, L"0.0K"},       {1023, L"0.9K"},        {1024, L"1.0K"},
    {1536, L"1.5K"},    {10 * 1024 + 1023, L"10.9K"}, {5ull * 1024 * 1024 * 1024, L"5242880.0K"},
};

TEST(ConnectionProgress, ReceivedAmountInKilobytesAndTenths) {
  for (const auto& c : kKilobytes) EXPECT_EQ(FormatReceivedKilobytes(c.bytes), c.text) << c.bytes;
}

TEST(ConnectionProgress, LoadedWinsThenConnectedWaitsElseGone) {
  struct Case { bool loaded, connected; EConnectionProgress result; };
  // Loaded wins whatever the connection state. Otherwise a live connection waits and a lost one is
  // Gone.
  const Case kCases[] = {{true, true, EConnectionProgress::Loaded},
                         {true, false, EConnectionProgress::Loaded},
                         {false, true, EConnectionProgress::Waiting},
                         {false, false, EConnectionProgress::Gone}};
  for (const auto& c : kCases) {
    KvTest::CFakeConnectionState state;
    state.loaded = c.loaded;
    state.connected = c.connected;
    EXPECT_EQ(CheckConnectionProgress(state), c.result) << c.loaded << c.connected;
  }
}
