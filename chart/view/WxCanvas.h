#pragma once
// The canvas over a wx device context, with anti-aliasing off so that pixels
// land where the device-context rules put them. wx draws a line's end pixel
// and the canvas does not, so lines stop one pixel short here; colours turn
// into wx colours only here.

#include <map>
#include <tuple>

#include <wx/dc.h>
#include <wx/font.h>

#include "platform/Canvas.h"

class CWxCanvas : public ICanvas {
 public:
  explicit CWxCanvas(wxDC& dc);
  ~CWxCanvas() override;
  CWxCanvas(const CWxCanvas&) = delete;
  CWxCanvas& operator=(const CWxCanvas&) = delete;

  std::optional<CPen> SelectPen(const CPen& pen) override;
  std::optional<CBrush> SelectBrush(const CBrush& brush) override;
  std::optional<LOGFONTW> SelectFont(const LOGFONTW& font) override;
  COLORREF SetTextColor(COLORREF colour) override;
  int SetBkMode(int mode) override;
  TEXTMETRICW GetTextMetrics() override;
  SIZE GetTextExtent(const std::wstring& text) override;
  void SelectClipRect(const RECT* rect) override;
  void Line(POINT from, POINT to) override;
  void Polyline(const POINT* points, size_t count) override;
  void SetPixel(POINT at, COLORREF colour) override;
  void Rectangle(const RECT& rect) override;
  void FillSolidRect(const RECT& rect, COLORREF colour) override;
  void Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight) override;
  void DrawText(const std::wstring& text, const RECT& box, UINT format) override;

  static wxColour ToColour(COLORREF colour);
  // The face, or the system's sans serif where the face is missing, never
  // smaller than the height at which digits, points and colons stay legible.
  static wxFont MakeFont(const LOGFONTW& font);

 private:
  const wxFont& FontFor(const LOGFONTW& font);

  wxDC& m_dc;
  CPen m_pen;
  CBrush m_brush;
  LOGFONTW m_font;
  COLORREF m_textColour = 0;
  int m_bkMode = OPAQUE;
  std::optional<RECT> m_clip;
  std::map<std::tuple<LONG, LONG, std::wstring>, wxFont> m_fonts;
};
