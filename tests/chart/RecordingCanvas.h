/*
 * Stands in for the drawing surface and the chart's host window in chart tests. Each drawing
 * method adds a CDrawCall to `calls`, stamped with the pen, brush, text colour and clip selected
 * at that moment. Tests then filter calls by kind with Of, or read the current selections. The
 * host window counts invalidations and overlay updates, and remembers the cursor and mouse
 * capture. It lends its own canvas for measuring only while `hasWindow` is set.
 */
#pragma once
// A canvas that records what is drawn, with the selections in force at each
// call, and answers fixed text metrics: a 9-pixel font with ascent 7,
// descent 2 and average character width 4, as the system sans serif measures.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "chart/ChartHost.h"
#include "platform/Canvas.h"

namespace KvTest {

// One recorded call. The drawing method fills only the fields its kind uses, and Record snapshots
// the selections, so the selected font is not kept per call.
struct CDrawCall {
  enum Kind { Line, Polyline, Pixel, Rectangle, Fill, Frame3d, Text };
  Kind kind;
  std::vector<POINT> points;  // lines and pixels
  RECT rect;                  // rectangles, fills, frames, text boxes
  COLORREF colour = 0;        // pixels, fills, the top-left of frames
  std::wstring text;
  UINT format = 0;
  CPen pen;
  CBrush brush;
  COLORREF textColour = 0;
  std::optional<RECT> clip;
};

class CRecordingCanvas : public ICanvas {
 public:
  static constexpr LONG kHeight = 9;
  static constexpr LONG kAscent = 7;
  static constexpr LONG kAveCharWidth = 4;

  std::optional<CPen> SelectPen(const CPen& pen) override {
    // With `failPens` set, the select fails and the current pen stays selected, so a test can
    // check how callers handle a failed selection.
    if (failPens) return std::nullopt;
    return std::exchange(m_pen, pen);
  }
  std::optional<CBrush> SelectBrush(const CBrush& brush) override { return std::exchange(m_brush, brush); }
  std::optional<LOGFONTW> SelectFont(const LOGFONTW& font) override {
    if (failFonts) return std::nullopt;
    // Counts only selections that succeed; a failed one returns before this.
    ++fontSelections;
    return std::exchange(m_font, font);
  }
  COLORREF SetTextColor(COLORREF colour) override { return std::exchange(m_textColour, colour); }
  int SetBkMode(int mode) override { return std::exchange(m_bkMode, mode); }
  // Descent is height minus ascent: 9 - 7 = 2.
  TEXTMETRICW GetTextMetrics() override { return TEXTMETRICW{kHeight, kAscent, kHeight - kAscent, kAveCharWidth}; }
  SIZE GetTextExtent(const std::wstring& text) override {
    // Every character is 4 pixels wide, so "10:15" measures 20 by 9.
    return SIZE{static_cast<LONG>(text.size()) * kAveCharWidth, kHeight};
  }
  void SelectClipRect(const RECT* rect) override {
    // A null rect removes clipping; otherwise the rect is copied, so later calls record that clip
    // even if the caller's rect changes.
    if (rect == nullptr) m_clip.reset();
    else m_clip = *rect;
  }
  void Line(POINT from, POINT to) override { Record(CDrawCall::Line).points = {from, to}; }
  void Polyline(const POINT* points, size_t count) override {
    Record(CDrawCall::Polyline).points.assign(points, points + count);
  }
  void SetPixel(POINT at, COLORREF colour) override {
    CDrawCall& call = Record(CDrawCall::Pixel);
    call.points = {at};
    call.colour = colour;
  }
  void Rectangle(const RECT& rect) override { Record(CDrawCall::Rectangle).rect = rect; }
  void FillSolidRect(const RECT& rect, COLORREF colour) override {
    CDrawCall& call = Record(CDrawCall::Fill);
    call.rect = rect;
    call.colour = colour;
  }
  // Only the top-left colour is recorded; the bottom-right one is dropped.
  void Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF) override {
    CDrawCall& call = Record(CDrawCall::Frame3d);
    call.rect = rect;
    call.colour = topLeft;
  }
  void DrawText(const std::wstring& text, const RECT& box, UINT format) override {
    CDrawCall& call = Record(CDrawCall::Text);
    call.text = text;
    call.rect = box;
    call.format = format;
  }

  // Returns copies in drawing order, so changes to the result do not touch `calls`.
  std::vector<CDrawCall> Of(CDrawCall::Kind kind) const {
    std::vector<CDrawCall> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [kind](const CDrawCall& call) { return call.kind == kind; });
    return found;
  }
  std::vector<std::wstring> Texts() const {
    std::vector<std::wstring> texts;
    for (const auto& call : Of(CDrawCall::Text)) texts.push_back(call.text);
    return texts;
  }
  // State after drawing: what is selected now.
  const CPen& Pen() const { return m_pen; }
  const CBrush& Brush() const { return m_brush; }
  const LOGFONTW& Font() const { return m_font; }
  COLORREF TextColour() const { return m_textColour; }
  int BkMode() const { return m_bkMode; }
  const std::optional<RECT>& Clip() const { return m_clip; }

  std::vector<CDrawCall> calls;
  bool failPens = false;
  bool failFonts = false;
  int fontSelections = 0;

 private:
  CDrawCall& Record(CDrawCall::Kind kind) {
    // Copies the current pen, brush, text colour and clip into the call. The returned reference is
    // valid only until the next call is recorded, since push_back may move the vector.
    CDrawCall call{kind, {}, {}, 0, {}, 0, m_pen, m_brush, m_textColour, m_clip};
    calls.push_back(call);
    return calls.back();
  }

  CPen m_pen{PS_SOLID, 1, 0};
  CBrush m_brush{0xFFFFFF};
  LOGFONTW m_font;
  COLORREF m_textColour = 0;
  int m_bkMode = OPAQUE;
  std::optional<RECT> m_clip;
};

// A host window that measures with fixed metrics and counts what it is asked.
class CRecordingHost : public IChartHost {
 public:
  // A null result stands for a host with no window to measure with.
  ICanvas* GetMeasureCanvas() override { return hasWindow ? &measure : nullptr; }
  void Invalidate() override { ++invalidations; }
  void UpdateOverlay() override { ++overlayUpdates; }
  void SetCursor(ChartCursor value) override { cursor = value; }
  void CaptureMouse() override { captured = true; }
  void ReleaseMouse() override { captured = false; }

  CRecordingCanvas measure;
  bool hasWindow = true;
  int invalidations = 0;
  int overlayUpdates = 0;
  ChartCursor cursor = ChartCursor::Arrow;
  bool captured = false;
};

}  // namespace KvTest
