#pragma once
// Drawing in the terms of the original platform's device contexts: pens,
// brushes and fonts selected and restored, rectangles whose right and bottom
// edges are exclusive, lines that stop short of their end point, one clipping
// rectangle, text in a box. Colours are 0x00BBGGRR integers. An adapter over
// the real drawing toolkit implements it; tests record what is drawn.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/WinTypes.h"

using BYTE = uint8_t;
using COLORREF = DWORD;

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
  return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) |
         (static_cast<COLORREF>(blue) << 16);
}
constexpr BYTE GetRValue(COLORREF colour) { return static_cast<BYTE>(colour & 0xFF); }
constexpr BYTE GetGValue(COLORREF colour) { return static_cast<BYTE>((colour >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF colour) { return static_cast<BYTE>((colour >> 16) & 0xFF); }

struct POINT {
  LONG x = 0;
  LONG y = 0;
  friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
  friend bool operator==(const SIZE&, const SIZE&) = default;
};

inline bool PtInRect(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
// Text-box formats: one horizontal and one vertical placement, one line.
constexpr UINT DT_TOP = 0x00;
constexpr UINT DT_LEFT = 0x00;
constexpr UINT DT_CENTER = 0x01;
constexpr UINT DT_RIGHT = 0x02;
constexpr UINT DT_VCENTER = 0x04;
constexpr UINT DT_SINGLELINE = 0x20;
// Font weights and character sets.
constexpr LONG FW_NORMAL = 400;
constexpr BYTE RUSSIAN_CHARSET = 204;

// A negative height is the character height in pixels, a positive one the
// cell height.
struct LOGFONTW {
  LONG lfHeight = 0;
  LONG lfWeight = 0;
  BYTE lfCharSet = 0;
  std::wstring lfFaceName;
  friend bool operator==(const LOGFONTW&, const LOGFONTW&) = default;
};

struct TEXTMETRICW {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmAveCharWidth = 0;
};

struct CPen {
  int style = PS_SOLID;
  int width = 1;
  COLORREF colour = 0;
  friend bool operator==(const CPen&, const CPen&) = default;
};

struct CBrush {
  COLORREF colour = 0xFFFFFF;
  friend bool operator==(const CBrush&, const CBrush&) = default;
};

class ICanvas {
 public:
  virtual ~ICanvas() = default;

  // Each selection answers what was selected before, so that the caller can
  // put it back, or nothing when the object cannot be made (nothing changes).
  virtual std::optional<CPen> SelectPen(const CPen& pen) = 0;
  virtual std::optional<CBrush> SelectBrush(const CBrush& brush) = 0;
  virtual std::optional<LOGFONTW> SelectFont(const LOGFONTW& font) = 0;
  // Both answer the previous setting.
  virtual COLORREF SetTextColor(COLORREF colour) = 0;
  virtual int SetBkMode(int mode) = 0;

  // Of the selected font.
  virtual TEXTMETRICW GetTextMetrics() = 0;
  virtual SIZE GetTextExtent(const std::wstring& text) = 0;

  // Drawing stays inside the rectangle; null removes the clipping.
  virtual void SelectClipRect(const RECT* rect) = 0;

  // With the selected pen, from `from` up to but not including `to`.
  virtual void Line(POINT from, POINT to) = 0;
  // Joined lines through the points; the last point is not drawn.
  virtual void Polyline(const POINT* points, size_t count) = 0;
  virtual void SetPixel(POINT at, COLORREF colour) = 0;
  // Outlined with the pen, filled with the brush; the corners are taken in
  // any order.
  virtual void Rectangle(const RECT& rect) = 0;
  virtual void FillSolidRect(const RECT& rect, COLORREF colour) = 0;
  // A one-pixel frame: top and left in one colour, bottom and right in the other.
  virtual void Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight) = 0;
  // In the selected font and text colour, placed in the box by the DT_ format,
  // clipped to the box.
  virtual void DrawText(const std::wstring& text, const RECT& box, UINT format) = 0;
};

// Selects an object for a scope and puts the previous one back.
template <typename Object, std::optional<Object> (ICanvas::*Select)(const Object&)>
class CCanvasSelection {
 public:
  CCanvasSelection(ICanvas& canvas, const Object& object)
      : m_canvas(canvas), m_previous((canvas.*Select)(object)) {}
  ~CCanvasSelection() {
    if (m_previous) (m_canvas.*Select)(*m_previous);
  }
  CCanvasSelection(const CCanvasSelection&) = delete;
  CCanvasSelection& operator=(const CCanvasSelection&) = delete;

  // False when the object could not be selected.
  explicit operator bool() const { return m_previous.has_value(); }

 private:
  ICanvas& m_canvas;
  std::optional<Object> m_previous;
};

using CSelectPen = CCanvasSelection<CPen, &ICanvas::SelectPen>;
using CSelectBrush = CCanvasSelection<CBrush, &ICanvas::SelectBrush>;
using CSelectFont = CCanvasSelection<LOGFONTW, &ICanvas::SelectFont>;
