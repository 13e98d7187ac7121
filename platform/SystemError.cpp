#include "platform/SystemError.h"

#include <cstring>

#include "platform/Utf8.h"

namespace Platform {

std::optional<std::wstring> SystemErrorText(uint32_t code) {
  if (code > 0x7FFFFFFF) return std::nullopt;
  // strerrordesc_np answers null for codes it has no text for, and, unlike
  // strerror, never shares a buffer between threads.
  const char* text = strerrordesc_np(static_cast<int>(code));
  if (text == nullptr) return std::nullopt;
  return Utf8ToWide(text);
}

}  // namespace Platform
