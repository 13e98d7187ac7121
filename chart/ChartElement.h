#pragma once
// The base of every drawable piece of the chart: a style (font and three
// colours), a rectangle and the owning chart. Painting sets up the canvas
// around the piece's own drawing, so each piece only draws.

#include <memory>

#include "platform/Canvas.h"

class CChartCtrl;

// Chart text unless a piece is given another font.
LOGFONTW ChartDefaultFont();

class CChartElementStyle {
 public:
  CChartElementStyle();
  // A copy never shares the font: it gets its own, in the Cyrillic set.
  CChartElementStyle(const CChartElementStyle& other);
  CChartElementStyle& operator=(const CChartElementStyle& other);
  ~CChartElementStyle() = default;

  // Null when the style has no font.
  const LOGFONTW* GetFont() const { return m_font.get(); }
  // Keeps a copy with the character set forced to Cyrillic; null removes the font.
  void SetFont(const LOGFONTW* font);

  COLORREF penColour = 0;
  COLORREF brushColour = 0xFFFFFF;
  COLORREF textColour = 0;

 private:
  std::unique_ptr<LOGFONTW> m_font;
};

class CChartElement {
 public:
  CChartElement() = default;
  explicit CChartElement(CChartCtrl* owner) : m_owner(owner) {}
  CChartElement(const CChartElement&) = default;
  CChartElement& operator=(const CChartElement&) = default;
  virtual ~CChartElement() = default;

  virtual void SetRect(int left, int top, int right, int bottom);
  void SetRect(const RECT& rect) { SetRect(rect.left, rect.top, rect.right, rect.bottom); }
  // The piece's own drawing; the base draws nothing.
  virtual bool Draw(ICanvas& canvas);

  // Draws with the style's font, a solid pen and brush and the text colour
  // selected; a font, pen or brush that cannot be selected skips the drawing.
  bool Paint(ICanvas& canvas);

  const CChartElementStyle& GetStyle() const { return m_style; }
  void SetStyle(const CChartElementStyle& style) { m_style = style; }
  void SetFont(const LOGFONTW* font) { m_style.SetFont(font); }
  const RECT& GetRect() const { return m_rect; }
  CChartCtrl* GetOwner() const { return m_owner; }

  // Average character width + 1 and character height less descent of the
  // style's font, measured on the owner's window; false (0, 0) without a
  // font or a window to measure on.
  bool GetCharSize(SIZE& size) const;
  int GetCharWidth() const;
  int GetCharHeight() const;

 protected:
  CChartElementStyle m_style;
  RECT m_rect;
  CChartCtrl* m_owner = nullptr;
};

// Adds n to each of red, green and blue, each kept at most 255.
COLORREF LightenColor(COLORREF colour, int n);
