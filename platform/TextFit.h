#pragma once
// A single line of text in a width, as the platform's list and header draw
// it: whole when it fits, else its longest start that fits followed by an
// ellipsis. The start is never dropped, so a number is never shown without
// its leading digits.

#include <functional>
#include <string>

namespace Platform {

inline constexpr wchar_t kEllipsis[] = L"...";

// `measure` gives a text's width in the units of `width` (pixels of the font
// it is drawn with). When not even the ellipsis fits, as much of it as fits.
std::wstring FitText(const std::wstring& text, int width, const std::function<int(const std::wstring&)>& measure);

}  // namespace Platform
