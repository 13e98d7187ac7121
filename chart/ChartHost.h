#pragma once
// What the chart needs of the window that hosts it. The chart itself is no
// window: it paints into the canvas the host hands it and asks the host for
// text measurement, repaints, the cursor and the mouse capture.

#include "platform/Canvas.h"

enum class ChartCursor { Arrow, SizeNS };

class IChartHost {
 public:
  virtual ~IChartHost() = default;

  // A canvas over the host window for measuring text; null when there is none.
  virtual ICanvas* GetMeasureCanvas() = 0;
  // The chart must be painted again.
  virtual void Invalidate() = 0;
  // Only the drag bar or the selection band changed: the painted chart stands.
  virtual void UpdateOverlay() = 0;
  virtual void SetCursor(ChartCursor cursor) = 0;
  virtual void CaptureMouse() = 0;
  virtual void ReleaseMouse() = 0;
};
