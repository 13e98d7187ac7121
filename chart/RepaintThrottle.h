#pragma once
// Bounds how often data changes repaint the chart: live trades can come by
// the hundred per second, a repaint needs to show them a few times a second.

#include <cstdint>

class CRepaintThrottle {
 public:
  explicit CRepaintThrottle(int64_t intervalMs) : m_interval(intervalMs) {}

  // 0: repaint now (and the time is taken as the repaint's); otherwise the
  // milliseconds to wait before the repaint that covers this request.
  int64_t Request(int64_t nowMs);
  void Painted(int64_t nowMs) { m_lastPaint = nowMs; m_painted = true; }

 private:
  int64_t m_interval;
  int64_t m_lastPaint = 0;
  bool m_painted = false;
};
