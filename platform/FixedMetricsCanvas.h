#pragma once
// A canvas that draws nothing and measures every font as the system's 9-pixel
// sans serif (height 9, ascent 7, average width 4): for laying out and
// painting without a display, in benchmarks and fuzzing. It counts the
// drawing calls it was asked for.

#include <utility>

#include "platform/Canvas.h"

class CFixedMetricsCanvas : public ICanvas {
 public:
  std::optional<CPen> SelectPen(const CPen& pen) override { return std::exchange(m_pen, pen); }
  std::optional<CBrush> SelectBrush(const CBrush& brush) override { return std::exchange(m_brush, brush); }
  std::optional<LOGFONTW> SelectFont(const LOGFONTW& font) override { return std::exchange(m_font, font); }
  COLORREF SetTextColor(COLORREF colour) override { return std::exchange(m_textColour, colour); }
  int SetBkMode(int mode) override { return std::exchange(m_bkMode, mode); }
  TEXTMETRICW GetTextMetrics() override { return TEXTMETRICW{9, 7, 2, 4}; }
  SIZE GetTextExtent(const std::wstring& text) override { return SIZE{static_cast<LONG>(text.size()) * 4, 9}; }
  void SelectClipRect(const RECT*) override {}
  void Line(POINT, POINT) override { ++m_calls; }
  void Polyline(const POINT*, size_t) override { ++m_calls; }
  void SetPixel(POINT, COLORREF) override { ++m_calls; }
  void Rectangle(const RECT&) override { ++m_calls; }
  void FillSolidRect(const RECT&, COLORREF) override { ++m_calls; }
  void Draw3dRect(const RECT&, COLORREF, COLORREF) override { ++m_calls; }
  void DrawText(const std::wstring&, const RECT&, UINT) override { ++m_calls; }

  long long GetCallCount() const { return m_calls; }

 private:
  CPen m_pen;
  CBrush m_brush;
  LOGFONTW m_font;
  COLORREF m_textColour = 0;
  int m_bkMode = OPAQUE;
  long long m_calls = 0;
};
