/*
 * Keeps a scroll position from 0 to m_range and the pixel offset it stands for, and reports each
 * change of offset as how far the controls must move. OnOrientation turns it on or off and resets
 * both; the other methods move it through MoveTo.
 */
#include "app/forms/LandscapeScroll.h"

#include <algorithm>

int CLandscapeScroll::OnOrientation(bool landscape) {
  if (!m_on && landscape) {
    m_on = true;
    m_position = 0;
    m_offset = 0;
    return 0;
  }
  if (m_on && !landscape) {
    const int back = m_offset;
    m_on = false;
    m_position = 0;
    m_offset = 0;
    return back;
  }
  return 0;
}

int CLandscapeScroll::OnVScroll(int code, int thumbPosition, int overflow) {
  if (!m_on) return 0;
  const int page = std::max(m_page, 1);
  int step = 0;
  switch (code) {
    case SB_LINEUP: step = -1; break;
    case SB_LINEDOWN: step = 1; break;
    case SB_PAGEUP: step = -page; break;
    case SB_PAGEDOWN: step = page; break;
    case SB_THUMBTRACK: step = thumbPosition - m_position; break;
    case SB_TOP: step = -m_position; break;
    case SB_BOTTOM: step = m_range - m_position; break;
    default: break;
  }
  // Clamped to 0..m_range: position 98 with a page down of 25 lands on 100, a step of 2.
  step = std::clamp(m_position + step, 0, m_range) - m_position;
  if (step == 0) return 0;
  m_position += step;
  // The offset is the position's share of the overflow, rounded down: position 50 of 100 over 300
  // pixels gives 150.
  return MoveTo(static_cast<int>(static_cast<long long>(m_position) * std::max(overflow, 0) / m_range));
}

int CLandscapeScroll::OnOverflowChange(int overflow) {
  if (!m_on) return 0;
  return MoveTo(static_cast<int>(static_cast<long long>(m_position) * std::max(overflow, 0) / m_range));
}

int CLandscapeScroll::Show(int top, int bottom, int height, int overflow) {
  if (!m_on || overflow <= 0 || height <= 0) return 0;
  bottom = std::min(bottom, top + height);
  if (top >= m_offset && bottom <= m_offset + height) return 0;
  // A position's offset is its share of the overflow rounded down, so the
  // offsets come in steps: take the last step at or above the top, or the
  // first at or below the bottom's need unless that hides the top.
  const long long range = m_range;
  const long long over = overflow;
  auto offsetOf = [&](long long position) { return position * over / range; };
  auto lastAtOrBefore = [&](long long offset) {
    if (offset < 0) return 0LL;
    // The largest position whose offset does not pass `offset`: with range 100 and overflow 300,
    // offset 10 gives 1399/300 - 1 = 3, whose offset 9 is the last not past 10.
    return std::min(((offset + 1) * range + over - 1) / over - 1, range);
  };
  long long position = lastAtOrBefore(top);
  if (top >= m_offset) {
    const long long need = std::max(bottom - height, 0);
    // The smallest position whose offset reaches `need`, the part of the bottom below the height
    // that shows.
    const long long down = std::min((need * range + over - 1) / over, range);
    if (offsetOf(down) <= top) position = down;
  }
  m_position = static_cast<int>(position);
  return MoveTo(static_cast<int>(offsetOf(position)));
}

int CLandscapeScroll::MoveTo(int offset) {
  const int moved = m_offset - offset;
  m_offset = offset;
  return moved;
}
