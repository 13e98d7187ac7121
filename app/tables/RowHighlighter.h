#pragma once
// A colour rule of a table view: for each drawing stage of the list (the
// whole list, a row, a cell) it answers how to draw and which colours to
// use. Colours are 0x00BBGGRR integers; only the list's widget binding turns
// them into the toolkit's colours.

#include <cstdint>

namespace KvDb2 {
class CBaseTableRepresentation;
}  // namespace KvDb2

using COLORREF = uint32_t;

// Drawing stages and answers, with the list control's custom-draw numbers.
constexpr uint32_t kDrawPrePaint = 0x00001;
constexpr uint32_t kDrawItemPrePaint = 0x10001;
constexpr uint32_t kDrawSubItemPrePaint = 0x30001;
constexpr uint32_t kDrawDefault = 0;
constexpr uint32_t kDrawNewColours = 2;
constexpr uint32_t kDrawNotifySubItems = 32;

// The colours the rules use.
constexpr COLORREF kColourGrey = 0x7F7F7F;
constexpr COLORREF kColourNegative = 0x0000C8;
constexpr COLORREF kColourStrongGreen = 0x6FFF6F;
constexpr COLORREF kColourStrongRed = 0x6F6FFF;
constexpr COLORREF kColourPaleYellow = 0x87F9FC;
constexpr COLORREF kColourLightGrey = 0xECECEC;
constexpr COLORREF kColourLightBlue = 0xF8B572;
constexpr COLORREF kColourPaleGreen = 0xD3FFD3;
constexpr COLORREF kColourPaleRed = 0xD3D3FF;
// The window's own text and background colours.
constexpr COLORREF kColourWindowText = 0x000000;
constexpr COLORREF kColourWindow = 0xFFFFFF;

// What one drawing stage hands to a rule: the row is a display position of
// the representation, the cell a display column. The rule writes the colours.
struct CCustomDraw {
  uint32_t stage = kDrawPrePaint;
  int32_t item = -1;
  int32_t subItem = 0;
  COLORREF text = kColourWindowText;
  COLORREF background = kColourWindow;
};

class CRowHighlighter {
 public:
  virtual ~CRowHighlighter() = default;
  // A combination of the answers above.
  virtual uint32_t OnCustomDraw(KvDb2::CBaseTableRepresentation& representation, CCustomDraw& draw) = 0;
};
