#pragma once
// The text of a window (an edit or a list's current item) as the controller
// reads it: the widget lives above.

#include <cstddef>
#include <string>

class IWindowTextSource {
 public:
  // The most characters of a window text the controller stores into a
  // field; a longer text is refused whole, never cut to this.
  static constexpr size_t kMaxChars = 256;

  virtual ~IWindowTextSource() = default;
  // At most `maxChars` characters.
  virtual std::wstring GetWindowText(size_t maxChars) = 0;
};
