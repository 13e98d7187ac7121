#pragma once
// Error codes and their texts. On this platform a system error code is an
// errno value.

#include <cstdint>
#include <optional>
#include <string>

namespace Platform {

// The system's text for the code, or nothing when the system has none.
std::optional<std::wstring> SystemErrorText(uint32_t code);

// The code a failed look-up of an unknown code leaves behind.
constexpr uint32_t kUnknownErrorCode = 22;  // EINVAL

}  // namespace Platform
