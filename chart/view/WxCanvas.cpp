/*
 * Implements the canvas interface on a wx device context. The constructor turns anti-aliasing off
 * and pushes the default pen, brush and text colour to the DC, so the DC matches the stored
 * records before any Select call. Each Select or Set call sets the wx object and returns the
 * previously stored record through std::exchange. Fonts are built once per height, weight and face
 * and cached. A selected clip rectangle is remembered so the destructor can remove it. Lines are
 * drawn one pixel short of their end point.
 */
#include "chart/view/WxCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <wx/dcclient.h>
#include <wx/fontenum.h>
#include <wx/graphics.h>

#include "platform/wx/TextMetrics.h"

namespace {

// Only PS_DASH maps to a dashed pen; every other style draws solid.
wxPenStyle PenStyle(int style) { return style == PS_DASH ? wxPENSTYLE_SHORT_DASH : wxPENSTYLE_SOLID; }

// Below this height GTK's grey text smoothing leaves a decimal point, a colon
// or a minus a faint smudge or nothing ("161 1" for 161.1); measured with the
// fonts at hand, 12 pixels draws them in near-black pixels at a regular weight.
constexpr LONG kLegiblePixels = 12;

}  // namespace

CWxCanvas::CWxCanvas(wxDC& dc) : m_dc(dc) {
  // A DC without a graphics context returns null, and then nothing is switched.
  if (wxGraphicsContext* context = m_dc.GetGraphicsContext()) context->SetAntialiasMode(wxANTIALIAS_NONE);
  m_dc.SetPen(wxPen(ToColour(m_pen.colour), m_pen.width, PenStyle(m_pen.style)));
  m_dc.SetBrush(wxBrush(ToColour(m_brush.colour)));
  m_dc.SetTextForeground(ToColour(m_textColour));
  m_dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
}

CWxCanvas::~CWxCanvas() {
  // Only a clip set through SelectClipRect is removed; with none the DC's region is left alone.
  if (m_clip) m_dc.DestroyClippingRegion();
}

wxColour CWxCanvas::ToColour(COLORREF colour) {
  // Only red, green and blue are taken from the COLORREF; the result is fully opaque.
  return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

wxFont CWxCanvas::MakeFont(const LOGFONTW& font) {
  // Static, so the font enumeration runs once per process, on the first call.
  static const bool tahoma = wxFontEnumerator::IsValidFacename("Tahoma");
  wxString face(font.lfFaceName);
  // The face compare ignores case; a missing Tahoma leaves the face empty, so the Swiss family
  // supplies a sans serif.
  if (face.IsSameAs("Tahoma", false) && !tahoma) face.clear();
  // The sign of lfHeight is dropped and small heights are raised: -8 gives 12 pixels, -15 gives
  // 15.
  wxFontInfo info(wxSize(0, std::max(kLegiblePixels, std::abs(font.lfHeight))));
  // A weight of zero or less means normal weight.
  info.Family(wxFONTFAMILY_SWISS).Weight(font.lfWeight > 0 ? static_cast<int>(font.lfWeight) : wxFONTWEIGHT_NORMAL);
  if (!face.empty()) info.FaceName(face);
  return wxFont(info);
}

const wxFont& CWxCanvas::FontFor(const LOGFONTW& font) {
  // The key holds only height, weight and face, so fonts that differ in other LOGFONTW fields
  // share one cache entry.
  const auto key = std::make_tuple(font.lfHeight, font.lfWeight, font.lfFaceName);
  auto found = m_fonts.find(key);
  // std::map never moves its elements, so the returned reference stays valid while the canvas
  // lives.
  if (found == m_fonts.end()) found = m_fonts.emplace(key, MakeFont(font)).first;
  return found->second;
}

std::optional<CPen> CWxCanvas::SelectPen(const CPen& pen) {
  // A zero or negative width is drawn as one pixel wide, but m_pen keeps the width as given.
  m_dc.SetPen(wxPen(ToColour(pen.colour), std::max(1, pen.width), PenStyle(pen.style)));
  return std::exchange(m_pen, pen);
}

std::optional<CBrush> CWxCanvas::SelectBrush(const CBrush& brush) {
  m_dc.SetBrush(wxBrush(ToColour(brush.colour)));
  return std::exchange(m_brush, brush);
}

std::optional<LOGFONTW> CWxCanvas::SelectFont(const LOGFONTW& font) {
  const wxFont& made = FontFor(font);
  // A font wx cannot make leaves the DC and m_font unchanged and returns no previous font.
  if (!made.IsOk()) return std::nullopt;
  m_dc.SetFont(made);
  return std::exchange(m_font, font);
}

COLORREF CWxCanvas::SetTextColor(COLORREF colour) {
  m_dc.SetTextForeground(ToColour(colour));
  return std::exchange(m_textColour, colour);
}

int CWxCanvas::SetBkMode(int mode) {
  // Any mode other than TRANSPARENT is treated as opaque.
  m_dc.SetBackgroundMode(mode == TRANSPARENT ? wxBRUSHSTYLE_TRANSPARENT : wxBRUSHSTYLE_SOLID);
  return std::exchange(m_bkMode, mode);
}

TEXTMETRICW CWxCanvas::GetTextMetrics() {
  const wxFontMetrics metrics = m_dc.GetFontMetrics();
  return TEXTMETRICW{metrics.height, metrics.ascent, metrics.descent, Platform::AverageCharWidth(m_dc)};
}

SIZE CWxCanvas::GetTextExtent(const std::wstring& text) {
  const wxSize size = m_dc.GetTextExtent(wxString(text));
  return SIZE{size.x, size.y};
}

void CWxCanvas::SelectClipRect(const RECT* rect) {
  // The previous region is always dropped first, so a null rect leaves drawing unclipped.
  m_dc.DestroyClippingRegion();
  m_clip.reset();
  if (rect == nullptr) return;
  m_clip = *rect;
  // An inverted rect clips to zero width or height, so nothing draws.
  m_dc.SetClippingRegion(rect->left, rect->top, std::max(0, rect->right - rect->left),
                         std::max(0, rect->bottom - rect->top));
}

void CWxCanvas::Line(POINT from, POINT to) {
  const int dx = to.x - from.x;
  const int dy = to.y - from.y;
  // Steps is the longer axis length. From (0,0) to (10,4): steps 10, back 0.9, end (9, round 3.6 =
  // 4), so wx draws through (9,4) and (10,4) stays unset.
  const int steps = std::max(std::abs(dx), std::abs(dy));
  if (steps == 0) return;
  // A one-step line sets only its start pixel.
  if (steps == 1) {
    m_dc.DrawPoint(from.x, from.y);
    return;
  }
  // The last pixel before the end point, one step back along the major axis.
  const double back = static_cast<double>(steps - 1) / steps;
  const int endX = from.x + static_cast<int>(std::lround(dx * back));
  const int endY = from.y + static_cast<int>(std::lround(dy * back));
  m_dc.DrawLine(from.x, from.y, endX, endY);
}

void CWxCanvas::Polyline(const POINT* points, size_t count) {
  // Fewer than two points draw nothing; each joint is drawn once, as the start of the next
  // segment.
  for (size_t i = 1; i < count; ++i) Line(points[i - 1], points[i]);
}

void CWxCanvas::SetPixel(POINT at, COLORREF colour) {
  // The current pen is saved and restored, so a one-pixel pen in the given colour affects only
  // this point.
  const wxPen saved = m_dc.GetPen();
  m_dc.SetPen(wxPen(ToColour(colour)));
  m_dc.DrawPoint(at.x, at.y);
  m_dc.SetPen(saved);
}

void CWxCanvas::Rectangle(const RECT& rect) {
  // Corners are normalised, so a rect given right-to-left or bottom-to-top draws the same box.
  const int left = std::min(rect.left, rect.right);
  const int top = std::min(rect.top, rect.bottom);
  const int width = std::abs(rect.right - rect.left);
  const int height = std::abs(rect.bottom - rect.top);
  if (width == 0 || height == 0) return;
  m_dc.DrawRectangle(left, top, width, height);
}

void CWxCanvas::FillSolidRect(const RECT& rect, COLORREF colour) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // Unlike Rectangle, an inverted rect is skipped rather than normalised.
  if (width <= 0 || height <= 0) return;
  const wxPen savedPen = m_dc.GetPen();
  const wxBrush savedBrush = m_dc.GetBrush();
  // A transparent pen stops an outline from drawing beyond the filled area; pen and brush are
  // restored afterwards.
  m_dc.SetPen(*wxTRANSPARENT_PEN);
  m_dc.SetBrush(wxBrush(ToColour(colour)));
  m_dc.DrawRectangle(rect.left, rect.top, width, height);
  m_dc.SetBrush(savedBrush);
  m_dc.SetPen(savedPen);
}

void CWxCanvas::Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // For (0,0,10,5) the top edge fills x 0..8 of row 0, the left edge rows 0..3 of column 0, and
  // the right and bottom edges take column 9 and row 4 in full.
  FillSolidRect(RECT{rect.left, rect.top, rect.left + width - 1, rect.top + 1}, topLeft);
  FillSolidRect(RECT{rect.left, rect.top, rect.left + 1, rect.top + height - 1}, topLeft);
  FillSolidRect(RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
  FillSolidRect(RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
}

void CWxCanvas::DrawText(const std::wstring& text, const RECT& box, UINT format) {
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  // Empty text or a box with no width or height draws nothing.
  if (width <= 0 || height <= 0 || text.empty()) return;
  const wxString shown(text);
  const wxSize extent = m_dc.GetTextExtent(shown);
  int x = box.left;
  // A box 100 wide with text 40 wide puts x at left+30; text wider than the box starts left of it
  // and is cut by the clipper.
  if (format & DT_CENTER) x = box.left + (width - extent.x) / 2;
  else if (format & DT_RIGHT) x = box.right - extent.x;
  int y = box.top;
  if (format & DT_VCENTER) y = box.top + (height - extent.y) / 2;
  // The clipper limits this call's drawing to the box.
  wxDCClipper clipper(m_dc, wxRect(box.left, box.top, width, height));
  m_dc.DrawText(shown, x, y);
}
