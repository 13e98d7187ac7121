#include "platform/TextFit.h"

namespace Platform {

namespace {

// The longest start of `text` (at most `limit` characters) that measures
// within width; widths grow with the length, so a binary search finds it.
size_t LongestFit(const std::wstring& text, size_t limit, const std::wstring& suffix, int width,
                  const std::function<int(const std::wstring&)>& measure) {
  size_t low = 0;
  size_t high = limit;
  while (low < high) {
    const size_t middle = (low + high + 1) / 2;
    if (measure(text.substr(0, middle) + suffix) <= width)
      low = middle;
    else
      high = middle - 1;
  }
  return low;
}

}  // namespace

std::wstring FitText(const std::wstring& text, int width, const std::function<int(const std::wstring&)>& measure) {
  if (measure(text) <= width) return text;
  const std::wstring ellipsis(kEllipsis);
  if (measure(ellipsis) > width) return ellipsis.substr(0, LongestFit(ellipsis, ellipsis.size(), L"", width, measure));
  size_t kept = LongestFit(text, text.size() - 1, ellipsis, width, measure);
  // "12 ..." would read as two words: the ellipsis follows the last letter.
  while (kept > 0 && text[kept - 1] == L' ') --kept;
  return text.substr(0, kept) + ellipsis;
}

}  // namespace Platform
