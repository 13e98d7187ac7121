#include "app/orders/NumberField.h"

#include "controller/WindowTextSource.h"

namespace NumberField {
namespace {

// Only the ASCII digits: iswdigit may take other scripts' digits under some locales.
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

std::optional<std::wstring> WireText(const std::wstring& text, EKind kind) {
  if (text.size() > IWindowTextSource::kMaxChars) return std::nullopt;
  std::wstring wire = text;
  bool separator = false;
  for (size_t i = 0; i < wire.size(); ++i) {
    if (IsDigit(wire[i])) continue;
    const bool isSeparator = wire[i] == L'.' || wire[i] == L',';
    // One separator, between digits, and only in a number that may have a fraction.
    if (!isSeparator || kind != EKind::Decimal || separator || i == 0 || i + 1 == wire.size()) return std::nullopt;
    separator = true;
    wire[i] = L'.';
  }
  return wire;
}

}  // namespace NumberField
