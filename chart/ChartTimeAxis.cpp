/*
 * Maps times to pixels by laying each calendar day that holds data end to end, so the gaps between
 * days take no room. AddTime records times in per-day entries. Layout gives each day a span
 * widened to whole bars of every registered period, an offset on one position line and, for the
 * last day, blank room after the data. It then keeps the window either pinned to the end or on its
 * last visible time. TimeToX and TimeAt convert through the days, helped by a cached day and a
 * sorted line of day ends. BuildLabels produces the tick and date labels of the visible days, and
 * Draw paints the ticks.
 */
#include "chart/ChartTimeAxis.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include "chart/ChartClock.h"
#include "chart/ChartCtrl.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Both helpers saturate rather than wrap, so a 64-bit result out of range becomes the nearest
// bound.
int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

uint32_t ClampToTime(int64_t value) { return static_cast<uint32_t>(std::clamp<int64_t>(value, 0, UINT32_MAX)); }

}  // namespace

CChartTimeAxis::CChartTimeAxis(CChartCtrl* owner, int labelGap)
    : CChartElement(owner), m_labelGap(labelGap), m_cache(m_days.end()) {
  if (owner != nullptr) {
    m_clock = &owner->GetClock();
  } else {
    m_ownClock = std::make_shared<CChartClock>();
    m_clock = m_ownClock.get();
  }
}

// m_cache points at this object's own end, since an iterator into the other map cannot be used
// with m_days; m_line is left out because it holds pointers to the other axis's days.
CChartTimeAxis::CChartTimeAxis(const CChartTimeAxis& other)
    : CChartElement(other), m_ownClock(other.m_ownClock), m_clock(other.m_clock),
      m_labelGap(other.m_labelGap), m_timeLabels(other.m_timeLabels), m_dayLabels(other.m_dayLabels),
      m_days(other.m_days), m_cache(m_days.end()), m_scale(other.m_scale), m_total(other.m_total),
      m_visible(other.m_visible), m_firstVisible(other.m_firstVisible),
      m_lastVisible(other.m_lastVisible), m_end(other.m_end), m_scrollOffset(other.m_scrollOffset),
      m_periods(other.m_periods), m_periodsVersion(other.m_periodsVersion) {}
// The copy's line is rebuilt by its first layout; until then its days are searched in order.

CChartTimeAxis& CChartTimeAxis::operator=(const CChartTimeAxis& other) {
  if (this == &other) return *this;
  // Copying happens first, so a throw there leaves this axis unchanged; the parts are then moved
  // in.
  CChartTimeAxis copy(other);
  CChartElement::operator=(copy);
  m_ownClock = copy.m_ownClock;
  m_clock = copy.m_clock;
  m_labelGap = copy.m_labelGap;
  m_timeLabels = std::move(copy.m_timeLabels);
  m_dayLabels = std::move(copy.m_dayLabels);
  m_days = std::move(copy.m_days);
  m_cache = m_days.end();
  m_scale = copy.m_scale;
  m_total = copy.m_total;
  m_visible = copy.m_visible;
  m_firstVisible = copy.m_firstVisible;
  m_lastVisible = copy.m_lastVisible;
  m_end = copy.m_end;
  m_scrollOffset = copy.m_scrollOffset;
  m_periods = std::move(copy.m_periods);
  m_periodsVersion = copy.m_periodsVersion;
  // The line pointed into the replaced days.
  m_line.clear();
  m_lineValid = false;
  return *this;
}

void CChartTimeAxis::SetRect(int left, int top, int right, int bottom) {
  CChartElement::SetRect(left, top, right, bottom);
  Layout();
}

void CChartTimeAxis::AddTime(uint32_t t) {
  // Consecutive times mostly fall in one day, so the cached day is reused while t lies within its
  // calendar bounds.
  if (m_cache == m_days.end() || t < m_cache->second.dayStart || t >= m_cache->second.dayEnd) {
    const auto dayStart = ClampToTime(Clock().GetDayStart(t));
    auto found = m_days.find(dayStart);
    if (found == m_days.end()) {
      // A new day starts with t as first and last time and a one-second span; t + 1 is kept from
      // wrapping. Only a new day invalidates the line, and a wider existing day is picked up by
      // the next Layout.
      const uint32_t spanEnd = t == UINT32_MAX ? t : t + 1;
      found = m_days.emplace(dayStart, Day{t, t, t, spanEnd, 0, dayStart, ClampToTime(int64_t{dayStart} + kSecondsPerDay)}).first;
      m_lineValid = false;
    }
    m_cache = found;
  }
  Day& day = m_cache->second;
  day.firstTime = std::min(day.firstTime, t);
  day.lastTime = std::max(day.lastTime, t);
}

void CChartTimeAxis::SetBarPeriod(int period) {
  if (period == 0) return;
  // Each registration adds one copy and RemoveBarPeriod erases one, so a period stays while any
  // renderer uses it; the new version makes Layout lay every day again.
  m_periods.insert(period);
  ++m_periodsVersion;
}

void CChartTimeAxis::RemoveBarPeriod(int period) {
  const auto found = m_periods.find(period);
  if (found == m_periods.end()) return;
  m_periods.erase(found);
  ++m_periodsVersion;
}

int CChartTimeAxis::GetBasePeriod() const { return m_periods.empty() ? 1 : *m_periods.rbegin(); }

int CChartTimeAxis::GetHeight() const { return GetCharHeight() + m_labelGap + 1; }

void CChartTimeAxis::Layout() {
  // Spans and offsets change below, so the cached day is dropped.
  m_cache = m_days.end();
  const int base = GetBasePeriod();
  int64_t position = 0;
  m_line.clear();
  for (auto& [key, day] : m_days) {
    // A day is laid again only when its first or last time, or the periods, changed since it was
    // last laid.
    if (day.laidFirst != day.firstTime || day.laidLast != day.lastTime || day.laidPeriods != m_periodsVersion) {
      int64_t spanStart = day.firstTime;
      int64_t spanEnd = int64_t{day.lastTime} + 1;
      // upper_bound skips duplicates, so each period is visited once. With 300 s bars aligned on
      // the clock, times 34200 to 57599 give a span of 34200 to 57600.
      for (auto period = m_periods.begin(); period != m_periods.end(); period = m_periods.upper_bound(*period)) {
        spanStart = std::min(spanStart, Clock().FloorToStep(day.firstTime, *period));
        spanEnd = std::max(spanEnd, Clock().FloorToStep(day.lastTime, *period) + *period);
      }
      // Half the largest period goes before the span so the first bar, centred on its start, is
      // not cut off: the example with base 300 starts at 34050.
      day.laidStart = ClampToTime(spanStart - base / 2);
      day.laidEnd = ClampToTime(spanEnd);
      day.laidFirst = day.firstTime;
      day.laidLast = day.lastTime;
      day.laidPeriods = m_periodsVersion;
    }
    day.spanStart = day.laidStart;
    day.spanEnd = day.laidEnd;
    day.offset = ClampToInt(position);
    position += int64_t{day.spanEnd} - day.spanStart;
    // Each day's offset is the sum of the earlier spans, and the line stores each day's end
    // position for the binary search in TimeAt.
    m_line.emplace_back(position, &day);
  }
  if (!m_days.empty()) {
    // Blank room after the data, never more than the data and never cutting into it.
    m_scrollOffset = ClampToInt(std::clamp<int64_t>(m_scrollOffset, 0, position));
    Day& last = m_days.rbegin()->second;
    // The blank room belongs to the last day's span, so positions past the data still resolve
    // through that day.
    last.spanEnd = ClampToTime(int64_t{last.spanEnd} + m_scrollOffset);
    position += m_scrollOffset;
    m_line.back().first = position;
  } else {
    m_scrollOffset = 0;
  }
  m_lineValid = true;
  const int total = ClampToInt(position);

  int visible = m_visible;
  int end = 0;
  // A window that showed everything keeps showing everything as the data grows.
  if (visible >= m_total) visible = total;
  // A window that ended before the old total stays on its last visible time; one at the end
  // follows the new end.
  if (m_end < m_total) {
    m_total = total;
    end = PositionOf(m_lastVisible, false);
  } else {
    m_total = total;
    end = total;
    m_lastVisible = TimeAt(total);
  }
  SetVisibleRange(visible, end);
}

int CChartTimeAxis::TimeToX(uint32_t t) {
  // shown counts positions from the first visible one, and m_scale is positions per pixel: with
  // 3000 visible positions over 600 pixels the scale is 5, so 1000 positions in is 200 pixels
  // right of the left edge.
  const int64_t shown = int64_t{PositionOf(t, true)} + m_visible - m_end;
  return ClampToInt(m_rect.left + static_cast<int64_t>(static_cast<double>(shown) / m_scale));
}

int CChartTimeAxis::PositionOf(uint32_t t, bool useCache) {
  // The fast path accepts any time within the cached day's calendar bounds and does not clamp to
  // the span.
  if (useCache && m_cache != m_days.end() && t >= m_cache->second.dayStart && t < m_cache->second.dayEnd) {
    const Day& day = m_cache->second;
    return ClampToInt(int64_t{t} - day.spanStart + day.offset);
  }
  if (m_days.empty()) return 0;
  const auto dayStart = ClampToTime(Clock().GetDayStart(t));
  const auto found = m_days.find(dayStart);
  if (found != m_days.end()) {
    if (useCache) m_cache = found;
    const Day& day = found->second;
    const uint32_t clamped = std::clamp(t, day.spanStart, day.spanEnd);
    return ClampToInt(int64_t{clamped} - day.spanStart + day.offset);
  }
  // A time between days maps to the start of the next day, which collapses the gap; after all
  // days, it continues one position per second from the last day.
  const auto later = m_days.upper_bound(dayStart);
  if (later != m_days.end()) return later->second.offset;
  const Day& last = m_days.rbegin()->second;
  return ClampToInt(int64_t{t} - last.spanStart + last.offset);
}

uint32_t CChartTimeAxis::TimeAt(int position) const {
  if (m_days.empty()) return 0;
  // Inside a day, even where the span runs past its midnight.
  const auto inside = [position](const Day& day) {
    // Positions in the span beyond the day's last second give that last second, so a day never
    // yields a time of the next day.
    const int64_t lowered = std::min<int64_t>(position, int64_t{day.offset} + day.dayEnd - 1 - day.spanStart);
    return ClampToTime(lowered - day.offset + day.spanStart);
  };
  if (m_lineValid) {
    // The days lie end to end: the first whose end is not before the position holds it.
    const auto found = std::lower_bound(m_line.begin(), m_line.end(), int64_t{position},
                                        [](const auto& entry, int64_t p) { return entry.first < p; });
    if (found != m_line.end() && position >= found->second->offset) return inside(*found->second);
  } else {
    for (const auto& [key, day] : m_days) {
      if (position >= day.offset && position <= int64_t{day.offset} + day.spanEnd - day.spanStart) return inside(day);
    }
  }
  const Day& last = m_days.rbegin()->second;
  return ClampToTime(int64_t{position} - last.offset + last.spanStart);
}

void CChartTimeAxis::GetVisibleRange(int& total, int& visible, int& end) const {
  total = m_total;
  visible = m_visible;
  end = m_end;
}

void CChartTimeAxis::SetVisibleRange(int visible, int end) {
  // The window is never under 10 positions, is otherwise at most the total, and ends no earlier
  // than its own width, so its start position is not negative.
  visible = std::max(std::min(visible, m_total), 10);
  end = std::max(std::min(end, m_total), visible);
  m_visible = visible;
  m_end = end;
  m_firstVisible = TimeAt(end - visible);
  m_lastVisible = TimeAt(end);
  const int width = m_rect.right - m_rect.left;
  // A zero-width rectangle falls back to scale 1 to avoid dividing by zero.
  m_scale = width > 0 ? static_cast<float>(m_visible) / static_cast<float>(width) : 1.0f;
  if (m_owner != nullptr) m_owner->SetPanesTimeWindow(m_firstVisible, m_lastVisible);
}

void CChartTimeAxis::ScrollForward() {
  // Each scroll moves a tenth of the window; Layout clamps the offset between 0 and the data's
  // length.
  m_scrollOffset += m_visible * 10 / 100;
  Layout();
}

void CChartTimeAxis::ScrollBack() {
  m_scrollOffset -= m_visible * 10 / 100;
  Layout();
}

uint32_t CChartTimeAxis::GetFirstTime() const {
  return m_days.empty() ? 0 : m_days.begin()->second.spanStart;
}

uint32_t CChartTimeAxis::GetLastTime() const {
  return m_days.empty() ? 0 : m_days.rbegin()->second.spanEnd;
}

int CChartTimeAxis::GetBarHalfWidth(int period) const {
  if (period <= 0) return 0;
  const int64_t width = std::max(0, m_rect.right - m_rect.left);
  // Four bars of slack, then the result is capped at 30: 800 pixels showing 3600 s of 60 s bars
  // give 64 bars and a half width of 800 / 128 = 6.
  const int64_t bars = int64_t{m_visible} / period + 4;
  return static_cast<int>(std::min<int64_t>(30, width / (bars * 2)));
}

int CChartTimeAxis::ChooseTickStep(int pixels, int64_t span, int labelWidth) {
  if (labelWidth <= 0 || pixels <= 0) return 0;
  const int n = pixels / labelWidth;
  if (n == 0) return 0;
  // The step must exceed span / n: with 600 pixels, 90-pixel labels and a 23400 s span, n is 6 and
  // need is 3901. The result is the first entry of kTickSteps at least that large, or 0 when none
  // is.
  const int64_t need = span / n + 1;
  for (int step : kTickSteps) {
    if (step >= need) return step;
  }
  return 0;
}

const CChartTimeAxis::LabelMap& CChartTimeAxis::BuildLabels(const LabelMap** dayLabels) {
  m_timeLabels.clear();
  m_dayLabels.clear();
  const int charWidth = GetCharWidth();
  // Begin near the day that holds the first visible time; one day earlier
  // too, as a span may reach a little past its midnight.
  auto first = m_days.upper_bound(m_firstVisible);
  for (int back = 0; back < 2 && first != m_days.begin(); ++back) --first;
  for (auto it = first; it != m_days.end(); ++it) {
    const Day& day = it->second;
    // Days are in time order, so the first one starting after the window ends the loop.
    if (day.spanStart > m_lastVisible) break;
    if (day.spanEnd <= m_firstVisible) continue;
    BuildDayLabels(day, charWidth);
  }
  if (dayLabels != nullptr && !m_days.empty()) *dayLabels = &m_dayLabels;
  return m_timeLabels;
}

void CChartTimeAxis::BuildDayLabels(const Day& day, int charWidth) {
  wchar_t text[32];
  std::tm local{};
  const int xStart = TimeToX(day.spanStart);
  if (Clock().ToLocal(day.spanStart, local)) {
    // %2.2d pads to two digits and prints the year in full.
    std::swprintf(text, std::size(text), L"%2.2d.%2.2d.%2.2d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900);
    m_dayLabels[xStart] = text;
  }

  // Nine characters fit HH:MM:SS. Steps of a minute or more drop the seconds, so the narrower
  // width is tried, with the step kept at 60 s or more so no minute repeats.
  int labelWidth = 9 * charWidth;
  const int64_t span = int64_t{day.spanEnd} - day.spanStart;
  const int xEnd = TimeToX(day.spanEnd);
  const int pixels = xEnd - xStart;
  int64_t step = ChooseTickStep(pixels, span, labelWidth);
  if (step == 0) return;
  if (step >= 60) {
    labelWidth = 6 * charWidth;
    step = std::max(ChooseTickStep(pixels, span, labelWidth), 60);
  }

  const int64_t dayStart = Clock().GetDayStart(day.firstTime);
  const int64_t floored = Clock().FloorToStep(day.spanStart, step);
  // Ticks start on a step multiple but not before the midnight of the day's first time, and stop
  // at the span's end, the day's last second or the last visible time, whichever comes first.
  const int64_t first = floored > dayStart ? floored : dayStart;
  const int64_t last = std::min<int64_t>({int64_t{day.spanEnd}, int64_t{day.dayStart} + kSecondsPerDay - 1,
                                          int64_t{m_lastVisible}});
  // Start at the first step inside what is shown rather than walking the whole day.
  const int64_t from = std::max<int64_t>({first, int64_t{m_firstVisible}, int64_t{day.spanStart}});
  // Rounds up to the step: first 34200, step 900 and from 36000 give (1800 + 899) / 900 * 900 =
  // 1800, so t is 36000.
  int64_t t = first + (from > first ? (from - first + step - 1) / step * step : 0);
  // A label is read whole or not shown: none runs past the window's edges,
  // which lie beyond the axis by the value axes' margins.
  const int windowLeft = m_rect.left - (m_owner != nullptr ? m_owner->GetLeftMargin() : 0);
  const int windowRight = m_rect.right + (m_owner != nullptr ? m_owner->GetRightMargin() : 0);
  for (; t <= last; t += step) {
    const int x = TimeToX(static_cast<uint32_t>(t));
    // Labels within half a label of the day's edges are skipped, which keeps them clear of the
    // next day and of the date label.
    if (x - xStart < labelWidth / 2 || xEnd - x < labelWidth / 2) continue;
    if (x - labelWidth / 2 < windowLeft || x + labelWidth / 2 > windowRight) continue;
    if (!Clock().ToLocal(t, local)) continue;
    if (step < 60) {
      std::swprintf(text, std::size(text), L"%2.2d:%2.2d:%2.2d", local.tm_hour, local.tm_min, local.tm_sec);
    } else {
      std::swprintf(text, std::size(text), L"%2.2d:%2.2d", local.tm_hour, local.tm_min);
    }
    // Keyed by x, so two times on one pixel keep the later label.
    m_timeLabels[x] = text;
  }
}

bool CChartTimeAxis::Draw(ICanvas& canvas) {
  canvas.Line({m_rect.left, m_rect.top}, {m_rect.right, m_rect.top});
  // Each label is centred under its tick in a box nine characters wide; the day labels are not
  // painted here.
  const int boxHalf = 9 * GetCharWidth() / 2;
  for (const auto& [x, text] : m_timeLabels) {
    canvas.Line({x, m_rect.top}, {x, m_rect.top + m_labelGap});
    canvas.DrawText(text, RECT{x - boxHalf, m_rect.top + m_labelGap, x + boxHalf, m_rect.bottom},
                    DT_CENTER | DT_TOP | DT_SINGLELINE);
  }
  return true;
}
