/*
 * Repaints at once when nothing was painted yet, the interval has passed or the clock went back;
 * otherwise returns the time left to wait.
 */
#include "chart/RepaintThrottle.h"

int64_t CRepaintThrottle::Request(int64_t nowMs) {
  const int64_t since = nowMs - m_lastPaint;
  if (!m_painted || since >= m_interval || since < 0) {
    Painted(nowMs);
    return 0;
  }
  return m_interval - since;
}
