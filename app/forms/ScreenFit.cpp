#include "app/forms/ScreenFit.h"

#include <algorithm>

namespace ScreenFit {
namespace {

// A frame of this size shows a table of a dozen columns and the chart's
// hours; a smaller display is filled.
constexpr CFitSize kReadableFrame{1024, 768};

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

// `size` long, centred on `middle`, kept within from..to.
LONG Place(LONG middle, int size, LONG from, LONG to) {
  return std::clamp<LONG>(middle - size / 2, from, std::max<LONG>(from, to - size));
}

}  // namespace

RECT FrameRect(const RECT& area) {
  const int width = std::min(Width(area), kReadableFrame.width);
  const int height = std::min(Height(area), kReadableFrame.height);
  const LONG left = area.left + (Width(area) - width) / 2;
  const LONG top = area.top + (Height(area) - height) / 2;
  return RECT{left, top, left + width, top + height};
}

RECT DialogRect(const RECT& area, CFitSize best, const RECT& owner) {
  const int width = std::clamp(best.width, 0, std::max(Width(area), 0));
  const int height = std::clamp(best.height, 0, std::max(Height(area), 0));
  const bool hasOwner = Width(owner) > 0 && Height(owner) > 0;
  const RECT& over = hasOwner ? owner : area;
  const LONG left = Place((over.left + over.right) / 2, width, area.left, area.right);
  const LONG top = Place((over.top + over.bottom) / 2, height, area.top, area.bottom);
  return RECT{left, top, left + width, top + height};
}

int FormWidth(int available, int natural) {
  return std::max(0, std::min(available, std::max(natural, natural * 5 / 4)));
}

std::vector<int> SharedWidths(const std::vector<int>& wanted, int room) {
  std::vector<int> shortestFirst(wanted);
  std::sort(shortestFirst.begin(), shortestFirst.end());
  int left = std::max(room, 0);
  int limit = left;
  for (size_t i = 0; i < shortestFirst.size(); ++i) {
    const int others = static_cast<int>(shortestFirst.size() - i);
    // The rest share what is left alike once this one would take more than its share.
    if (std::max(shortestFirst[i], 0) > left / others) {
      limit = left / others;
      break;
    }
    left -= std::max(shortestFirst[i], 0);
  }
  std::vector<int> widths;
  for (int width : wanted) widths.push_back(std::clamp(width, 0, limit));
  return widths;
}

}  // namespace ScreenFit
