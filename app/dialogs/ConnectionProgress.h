#pragma once
// The progress dialog's rules, apart from its window: when it ends and what
// it shows meanwhile.

#include <cstdint>
#include <string>

#include "app/dialogs/ConnectionState.h"

enum class EConnectionProgress { Waiting, Loaded, Gone };

EConnectionProgress CheckConnectionProgress(IConnectionState& state);

// Whole kilobytes and tenths, cut down: 1536 bytes read "1.5K", 1023 "0.9K".
std::wstring FormatReceivedKilobytes(uint64_t bytes);
