/*
 * Scales a pane's vertical axis and draws it. ExtendRange widens a min and max from the data,
 * ComputeWidth picks decimals and a pixel width from that range and the markers, BuildTicks picks
 * a 1-2-5 step and keys each tick value by its y, and Draw paints the line, the ticks, the tick
 * labels and the marker boxes. ValueToY keeps a 4-pixel margin at the bottom and 2 at the top, so
 * the range and the rectangle must be set before BuildTicks and Draw. Reset empties the range, so
 * the next ExtendRange takes its bounds as given.
 */
#include "chart/ChartValueAxis.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/NumberText.h"
#include "platform/Utf8.h"

namespace {

// Below this a range is flat: no ticks, no scale.
constexpr double kFlatSpan = 1e-10;

// Counts the digits before the point, with at least one: 999.5 gives trunc(2.9998)+1 = 3 and 1000
// gives 4, while anything up to 1 or non-finite gives 1.
int IntegerDigits(double magnitude) {
  if (!std::isfinite(magnitude)) return 1;
  return magnitude > 1 ? static_cast<int>(std::trunc(std::log10(magnitude))) + 1 : 1;
}

}  // namespace

CChartValueAxis::CChartValueAxis(CChartCtrl* owner, int side, int decimals, int width,
                                 int tickSpacing, int labelGap)
    : CChartElement(owner), m_side(side), m_width(width), m_tickSpacing(tickSpacing),
      m_labelGap(labelGap) {
  SetDecimals(decimals);
  // The range is still 0..0 here, so the width is one character plus the label gap plus 3 pixels.
  ComputeWidth();
}

void CChartValueAxis::Reset() {
  m_min = m_max = 0;
  m_rangeEmpty = true;
}

void CChartValueAxis::ExtendRange(double low, double high) {
  // A non-finite bound leaves the range as it is; the first finite pair sets it outright and later
  // pairs only widen it.
  if (!std::isfinite(low) || !std::isfinite(high)) return;
  if (m_rangeEmpty) {
    m_min = low;
    m_max = high;
    m_rangeEmpty = false;
  } else {
    m_min = std::min(m_min, low);
    m_max = std::max(m_max, high);
  }
}

void CChartValueAxis::SetDecimals(int decimals) { m_decimals = std::clamp(decimals, 0, 15); }

std::wstring CChartValueAxis::Format(double value, int decimals) const {
  return Platform::Utf8ToWide(Platform::FormatFixed(value, std::clamp(decimals, 0, 15)));
}

// Example: top 0 and bottom 106 give base 102 and usable 100; with a range of 10..20, the value 15
// gives offset trunc(5*100/10) = 50 and y = 52, and 20 gives y = 2.
int CChartValueAxis::ValueToY(double value) const {
  const int base = m_rect.bottom - 4;
  const int usable = m_rect.bottom - m_rect.top - 6;
  const double span = m_max - m_min;
  if (!std::isfinite(value) || !std::isfinite(span)) return base - usable / 2;
  // A range narrower than kFlatSpan cannot be divided by, so values are placed only by which side
  // of it they fall on.
  if (!(span > kFlatSpan)) {
    if (value < m_min - kFlatSpan) return m_rect.bottom;
    if (value > m_max + kFlatSpan) return m_rect.top;
    return base - usable / 2;
  }
  const double offset = std::trunc((value - m_min) * usable / span);
  // The clamp keeps the cast to int defined when a value lies far outside the range.
  return static_cast<int>(std::clamp(base - offset, -1e9, 1e9));
}

void CChartValueAxis::ComputeWidth() {
  const double big = std::max(std::fabs(m_max), std::fabs(m_min));
  const double step = (m_max - m_min) / 10;
  int decimals = 0;
  // A flat range has no step to count decimals from.
  if (step > 0 && step < 1) decimals = static_cast<int>(std::trunc(std::ceil(-std::log10(step))));
  int markerDecimals = 0;
  for (const auto& marker : m_markers) markerDecimals = std::max(markerDecimals, marker.decimals);
  // The decimals are capped by the largest marker's decimals, so with no markers the labels show
  // none.
  decimals = std::min(decimals, markerDecimals);
  SetDecimals(decimals);

  // Example: -12.5..340 with 1 decimal needs 3 digits, 1 decimal, a minus sign and a point, which
  // makes 6 characters.
  int characters = IntegerDigits(big) + m_decimals + (m_min < 0 ? 1 : 0) + (m_decimals > 0 ? 1 : 0);
  for (const auto& marker : m_markers) {
    const int needed = IntegerDigits(std::fabs(marker.value)) + (marker.decimals > 0 ? marker.decimals + 1 : 0);
    characters = std::max(characters, needed);
  }
  m_width = characters * GetCharWidth() + m_labelGap + 3;
}

void CChartValueAxis::BuildTicks() {
  m_ticks.clear();
  const double span = m_max - m_min;
  const int height = m_rect.bottom - m_rect.top;
  if (!(span > kFlatSpan) || height <= 0) return;
  // Fewer than two spacings fit, so the whole span becomes one interval.
  const int perSpacing = m_tickSpacing > 0 ? height / m_tickSpacing : 0;
  const int n = perSpacing >= 2 ? perSpacing : 1;
  const double raw = span / n;
  const double magnitude = std::pow(10.0, std::ceil(std::log10(raw)) - 1);
  const double r = raw / magnitude;
  // Example: a span of 37 in 10 intervals gives raw 3.7, magnitude 10^(1-1) = 1 and r = 3.7, so
  // the step is 5; a raw of 0.37 gives a step of 0.5.
  double step = r > 5 ? 10 * magnitude : r > 2 ? 5 * magnitude : 2 * magnitude;
  // The step is never finer than the last decimal the labels show.
  step = std::max(step, std::pow(10.0, -m_decimals));
  // Ticks start at the multiple of the step at or below the minimum; those outside the rectangle
  // are dropped, and two values on the same pixel keep the later one.
  const double first = std::floor(m_min / step);
  for (int i = 0;; ++i) {
    const double value = (first + i) * step;
    if (value > m_max) break;
    const int y = ValueToY(value);
    if (y >= m_rect.top && y <= m_rect.bottom - 1) m_ticks[y] = value;
  }
}

RECT CChartValueAxis::LabelBox(int y, int labelHeight) const {
  const bool left = m_side == kLeft;
  const int lineX = left ? m_rect.right - 1 : m_rect.left;
  // The centre is kept half a label from each edge; the max keeps the bounds ordered when the axis
  // is shorter than a label.
  y = std::clamp(y, m_rect.top + labelHeight / 2, std::max(m_rect.top + labelHeight / 2, m_rect.bottom - labelHeight / 2));
  return left ? RECT{m_rect.left, y - labelHeight / 2, lineX - m_labelGap - 1, y + labelHeight / 2}
              : RECT{lineX + m_labelGap + 1, y - labelHeight / 2, m_rect.right, y + labelHeight / 2};
}

void CChartValueAxis::DrawTick(ICanvas& canvas, int y) {
  const bool left = m_side == kLeft;
  const int lineX = left ? m_rect.right - 1 : m_rect.left;
  canvas.Line({lineX, y}, {left ? lineX - m_labelGap : lineX + m_labelGap, y});
}

void CChartValueAxis::DrawLabelText(ICanvas& canvas, const RECT& box, const std::wstring& text) {
  canvas.DrawText(text, box, (m_side == kLeft ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE);
}

bool CChartValueAxis::Draw(ICanvas& canvas) {
  canvas.SelectClipRect(&m_rect);
  const int lineX = m_side == kLeft ? m_rect.right - 1 : m_rect.left;
  canvas.Line({lineX, m_rect.top}, {lineX, m_rect.bottom});
  const int labelHeight = canvas.GetTextExtent(L"1.0").cy;

  struct ShownMarker {
    const CChartPriceMarker* marker;
    int y;
    RECT box;
  };
  std::vector<ShownMarker> shown;
  for (const auto& marker : m_markers) {
    const int y = ValueToY(marker.value);
    // A marker on or past an edge gets neither a box nor a place in the overlap test.
    if (y <= m_rect.top || y >= m_rect.bottom) continue;
    shown.push_back({&marker, y, LabelBox(y, labelHeight)});
  }
  // A marker's box would hide the tick label under it: the label is left
  // out, its tick stays.
  const auto underMarker = [&shown](const RECT& box) {
    // Only the vertical extents are compared, because every label box spans the same horizontal
    // range on its side.
    return std::any_of(shown.begin(), shown.end(),
                       [&box](const ShownMarker& s) { return box.top < s.box.bottom && s.box.top < box.bottom; });
  };
  for (const auto& [y, value] : m_ticks) {
    DrawTick(canvas, y);
    const RECT box = LabelBox(y, labelHeight);
    if (!underMarker(box)) DrawLabelText(canvas, box, Format(value, m_decimals));
  }

  for (const ShownMarker& s : shown) {
    const COLORREF colour = s.marker->colour;
    CSelectPen pen(canvas, CPen{PS_SOLID, 1, colour});
    CSelectBrush brush(canvas, CBrush{colour});
    // Luma with weights of 30, 59 and 11 percent: pure blue, 0xFF0000 in COLORREF, gives
    // 11*255/100 = 28, so the text is drawn in white.
    const int brightness = (30 * GetRValue(colour) + 59 * GetGValue(colour) + 11 * GetBValue(colour)) / 100;
    const COLORREF oldText = canvas.SetTextColor(brightness >= 128 ? 0 : 0xFFFFFF);
    DrawTick(canvas, s.y);
    canvas.Rectangle(s.box);
    DrawLabelText(canvas, s.box, Format(s.marker->value, s.marker->decimals));
    // Pen and brush are put back when their selectors go out of scope, but the text colour has to
    // be restored by hand.
    canvas.SetTextColor(oldText);
  }
  canvas.SelectClipRect(nullptr);
  return true;
}
