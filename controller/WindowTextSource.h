#pragma once
// The text of a window (an edit or a list's current item) as the controller
// reads it: the widget lives above.

#include <cstddef>
#include <string>

class IWindowTextSource {
 public:
  virtual ~IWindowTextSource() = default;
  // At most `maxChars` characters.
  virtual std::wstring GetWindowText(size_t maxChars) = 0;
};
