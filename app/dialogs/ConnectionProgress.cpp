/*
 * Classifies the connection for the progress dialog and formats the received bytes.
 */
#include "app/dialogs/ConnectionProgress.h"

EConnectionProgress CheckConnectionProgress(IConnectionState& state) {
  // Loaded is checked first, so it wins even while IsConnected answers false.
  if (state.IsInitialDataLoaded()) return EConnectionProgress::Loaded;
  if (state.IsConnected()) return EConnectionProgress::Waiting;
  return EConnectionProgress::Gone;
}

std::wstring FormatReceivedKilobytes(uint64_t bytes) {
  const uint64_t whole = bytes / 1024;
  const uint64_t tenths = bytes % 1024 * 10 / 1024;
  return std::to_wstring(whole) + L"." + std::to_wstring(tenths) + L"K";
}
