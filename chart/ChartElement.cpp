/*
 * Sets up the canvas for each chart element and measures its font. Paint selects the style's font,
 * a solid pen and brush, the text colour and a transparent background, calls the element's Draw,
 * then restores the text colour and background mode. A style owns its font copy, and every copy or
 * SetFont stores the font with the Cyrillic character set.
 */
#include "chart/ChartElement.h"

#include <algorithm>

#include "chart/ChartCtrl.h"

LOGFONTW ChartDefaultFont() {
  LOGFONTW font;
  font.lfHeight = -9;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = RUSSIAN_CHARSET;
  font.lfFaceName = L"Tahoma";
  return font;
}

CChartElementStyle::CChartElementStyle() : m_font(std::make_unique<LOGFONTW>(ChartDefaultFont())) {}

// The font goes through SetFont, so a copy gets its own font object, and a null font stays null.
CChartElementStyle::CChartElementStyle(const CChartElementStyle& other)
    : penColour(other.penColour), brushColour(other.brushColour), textColour(other.textColour) {
  SetFont(other.GetFont());
}

CChartElementStyle& CChartElementStyle::operator=(const CChartElementStyle& other) {
  if (this == &other) return *this;
  SetFont(other.GetFont());
  penColour = other.penColour;
  brushColour = other.brushColour;
  textColour = other.textColour;
  return *this;
}

void CChartElementStyle::SetFont(const LOGFONTW* font) {
  if (font == nullptr) {
    m_font.reset();
    return;
  }
  auto copy = std::make_unique<LOGFONTW>(*font);
  // The character set is forced even when the caller's font named another.
  copy->lfCharSet = RUSSIAN_CHARSET;
  m_font = std::move(copy);
}

void CChartElement::SetRect(int left, int top, int right, int bottom) {
  m_rect = RECT{left, top, right, bottom};
}

bool CChartElement::Draw(ICanvas&) { return true; }

bool CChartElement::Paint(ICanvas& canvas) {
  const LOGFONTW* font = m_style.GetFont();
  // Every early return still reports true, and so does the end, since Draw's result is not passed
  // on.
  if (font == nullptr) return true;
  CSelectFont selectedFont(canvas, *font);
  if (!selectedFont) return true;
  CSelectPen selectedPen(canvas, CPen{PS_SOLID, 1, m_style.penColour});
  if (!selectedPen) return true;
  CSelectBrush selectedBrush(canvas, CBrush{m_style.brushColour});
  if (!selectedBrush) return true;
  const COLORREF oldText = canvas.SetTextColor(m_style.textColour);
  const int oldMode = canvas.SetBkMode(TRANSPARENT);
  Draw(canvas);
  canvas.SetBkMode(oldMode);
  canvas.SetTextColor(oldText);
  return true;
}

// Measurement needs the owner's window and selects the font on that window's measuring canvas, not
// on the canvas being painted.
bool CChartElement::GetCharSize(SIZE& size) const {
  size = SIZE{};
  const LOGFONTW* font = m_style.GetFont();
  if (font == nullptr || m_owner == nullptr) return false;
  ICanvas* canvas = m_owner->GetMeasureCanvas();
  if (canvas == nullptr) return false;
  CSelectFont selected(*canvas, *font);
  if (!selected) return false;
  const TEXTMETRICW metrics = canvas->GetTextMetrics();
  size.cx = metrics.tmAveCharWidth + 1;
  // The height excludes the descent.
  size.cy = metrics.tmHeight - metrics.tmDescent;
  return true;
}

int CChartElement::GetCharWidth() const {
  SIZE size;
  // When measuring fails, the size stays at the zero it was reset to.
  GetCharSize(size);
  return size.cx;
}

int CChartElement::GetCharHeight() const {
  SIZE size;
  GetCharSize(size);
  return size.cy;
}

COLORREF LightenColor(COLORREF colour, int n) {
  // For example, (250, 100, 0) with n = 10 becomes (255, 110, 10). A negative n darkens the
  // colour, with each channel stopping at 0.
  auto lighten = [n](int channel) { return static_cast<BYTE>(std::clamp(channel + n, 0, 255)); };
  return RGB(lighten(GetRValue(colour)), lighten(GetGValue(colour)), lighten(GetBValue(colour)));
}
