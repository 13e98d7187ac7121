/*
 * Checks that CWxCanvas draws with the pixel rules the chart code relies on. Lines leave out their
 * end pixel and rectangles leave out their right and bottom edges whatever their corner order. A
 * clip rectangle holds until cleared, and text lands in its box. The chart font draws points,
 * colons and minuses as solid ink. CanvasFixture selects a 40 x 40 bitmap into a memory DC, wraps
 * a canvas around the DC and paints it white; Image ends the drawing and reads the pixels, so
 * canvas must not be called after it.
 */
#include "chart/view/WxCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/image.h>

#include "chart/ChartElement.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

// A white 40 x 40 bitmap drawn on through the canvas, then read back.
class CanvasFixture {
 public:
  // The bitmap is declared before the DC, so it exists when the constructor selects it.
  CanvasFixture() : m_bitmap(40, 40, 24) {
    m_dc.SelectObject(m_bitmap);
    m_canvas = std::make_unique<CWxCanvas>(m_dc);
    m_canvas->FillSolidRect(RECT{0, 0, 40, 40}, 0xFFFFFF);
  }
  CWxCanvas& canvas() { return *m_canvas; }
  // Reads the pixels back as 0x00BBGGRR colours.
  wxImage Image() {
    // The canvas goes first because it draws on the DC; the bitmap is then deselected so
    // ConvertToImage reads it on its own.
    m_canvas.reset();
    m_dc.SelectObject(wxNullBitmap);
    return m_bitmap.ConvertToImage();
  }
  // RGB puts red in the low byte, so the results compare directly against COLORREF literals such
  // as 0xFF0000 for blue.
  static COLORREF At(const wxImage& image, int x, int y) {
    return RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
  }

 private:
  wxBitmap m_bitmap;
  wxMemoryDC m_dc;
  std::unique_ptr<CWxCanvas> m_canvas;
};

}  // namespace

TEST(WxCanvas, LinesStopShortOfTheirEndPixel) {
  CanvasFixture f;
  f.canvas().SelectPen(CPen{PS_SOLID, 1, 0xFF0000});
  f.canvas().Line({5, 10}, {15, 10});
  // Drawn from y 30 up to y 20, the line paints down to 21 and leaves 20 white.
  f.canvas().Line({20, 30}, {20, 20});  // upwards
  // A line one pixel long paints only its start.
  f.canvas().Line({30, 30}, {31, 30});  // one pixel
  const wxImage image = f.Image();
  EXPECT_EQ(CanvasFixture::At(image, 5, 10), 0xFF0000u);
  EXPECT_EQ(CanvasFixture::At(image, 14, 10), 0xFF0000u);
  EXPECT_EQ(CanvasFixture::At(image, 15, 10), 0xFFFFFFu);
  EXPECT_EQ(CanvasFixture::At(image, 4, 10), 0xFFFFFFu);
  EXPECT_EQ(CanvasFixture::At(image, 20, 21), 0xFF0000u);
  EXPECT_EQ(CanvasFixture::At(image, 20, 20), 0xFFFFFFu);
  EXPECT_EQ(CanvasFixture::At(image, 30, 30), 0xFF0000u);
  EXPECT_EQ(CanvasFixture::At(image, 31, 30), 0xFFFFFFu);
  // No anti-aliased neighbours.
  EXPECT_EQ(CanvasFixture::At(image, 10, 9), 0xFFFFFFu);
  EXPECT_EQ(CanvasFixture::At(image, 10, 11), 0xFFFFFFu);
}

TEST(WxCanvas, RectanglesExcludeRightAndBottomInAnyCornerOrder) {
  CanvasFixture f;
  f.canvas().SelectPen(CPen{PS_SOLID, 1, 0x0000FF});
  f.canvas().SelectBrush(CBrush{0x00FF00});
  // The corners are given with top 25 below bottom 15; the rectangle still covers x 5 to 14 and y
  // 15 to 24.
  f.canvas().Rectangle(RECT{5, 25, 15, 15});  // bottom above top: a rising candle's body
  f.canvas().FillSolidRect(RECT{20, 20, 30, 30}, 0xFF0000);
  const wxImage image = f.Image();
  EXPECT_EQ(CanvasFixture::At(image, 5, 15), 0x0000FFu);   // outline
  EXPECT_EQ(CanvasFixture::At(image, 14, 24), 0x0000FFu);  // last outline pixel
  EXPECT_EQ(CanvasFixture::At(image, 15, 24), 0xFFFFFFu);
  EXPECT_EQ(CanvasFixture::At(image, 14, 25), 0xFFFFFFu);
  EXPECT_EQ(CanvasFixture::At(image, 10, 20), 0x00FF00u);  // filled with the brush
  // The fill covers 20 to 29 on both axes, leaving 30 white.
  EXPECT_EQ(CanvasFixture::At(image, 29, 29), 0xFF0000u);
  EXPECT_EQ(CanvasFixture::At(image, 30, 30), 0xFFFFFFu);
}

TEST(WxCanvas, ClippingAndTextInABox) {
  CanvasFixture f;
  const RECT clip{0, 0, 20, 40};
  // Inside the clip, the line at y 5 stops at x 19; after the clip is cleared, the line at y 7
  // runs on past x 30.
  f.canvas().SelectClipRect(&clip);
  f.canvas().SelectPen(CPen{PS_SOLID, 1, 0});
  f.canvas().Line({0, 5}, {40, 5});
  f.canvas().SelectClipRect(nullptr);
  f.canvas().Line({0, 7}, {40, 7});
  // SelectFont returns a value only when the font was taken.
  ASSERT_TRUE(f.canvas().SelectFont(LOGFONTW{-9, 400, 204, L"Tahoma"}));
  const TEXTMETRICW metrics = f.canvas().GetTextMetrics();
  EXPECT_GE(metrics.tmHeight, 8);
  EXPECT_GT(metrics.tmAveCharWidth, 0);
  f.canvas().SetBkMode(TRANSPARENT);
  f.canvas().DrawText(L"888", RECT{0, 20, 40, 40}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  const wxImage image = f.Image();
  EXPECT_EQ(CanvasFixture::At(image, 19, 5), 0u);
  EXPECT_EQ(CanvasFixture::At(image, 20, 5), 0xFFFFFFu);
  EXPECT_EQ(CanvasFixture::At(image, 30, 7), 0u);
  int dark = 0;
  for (int y = 20; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) dark += CanvasFixture::At(image, x, y) != 0xFFFFFFu;
  }
  EXPECT_GT(dark, 10) << "the text was drawn";
  // The upper half stays white apart from the two lines, which shows the text stayed in its lower
  // box.
  for (int y = 0; y < 20; ++y) {
    if (y == 5 || y == 7) continue;
    for (int x = 0; x < 40; ++x) ASSERT_EQ(CanvasFixture::At(image, x, y), 0xFFFFFFu) << x << ',' << y;
  }
}

TEST(WxCanvas, ChartFontDrawsPointsColonsAndMinusesInSolidPixels) {
  // Black on the white chart and white on the blue price marker. A glyph's
  // ink is how far its strongest pixel moved from the background towards
  // the text colour; grey smoothing at too small a size left points and
  // colons under a third of it, or nothing.
  struct Colours { COLORREF text; COLORREF back; };
  const Colours colours[] = {{0x000000, 0xFFFFFF}, {0xFFFFFF, 0xFF0000}};
  const std::wstring texts[] = {L"161.1", L"00:05", L"-3", L"12:30:15", L"160.51"};
  for (const auto& [textColour, back] : colours) {
    for (const std::wstring& text : texts) {
      // Moving the left edge over four pixels puts the glyphs at every sub-pixel phase.
      for (int shift = 0; shift < 4; ++shift) {  // every pixel phase of the glyphs
        wxBitmap bitmap(80, 24, 24);
        wxMemoryDC dc(bitmap);
        std::vector<int> edges;  // the x where each character starts, and the end
        int inkTop = 24;
        int inkBottom = 0;
        {
          CWxCanvas canvas(dc);
          canvas.FillSolidRect(RECT{0, 0, 80, 24}, back);
          ASSERT_TRUE(canvas.SelectFont(ChartDefaultFont()));
          canvas.SetTextColor(textColour);
          canvas.SetBkMode(TRANSPARENT);
          const int left = 2 + shift;
          canvas.DrawText(text, RECT{left, 2, 80, 24}, DT_LEFT | DT_TOP | DT_SINGLELINE);
          // The widths of the growing prefixes give the edges, so character i spans edges[i] to
          // edges[i + 1].
          for (size_t i = 0; i <= text.size(); ++i) edges.push_back(left + canvas.GetTextExtent(text.substr(0, i)).cx);
        }
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        // Only red is read, since both pairs differ fully in red: black on white goes from 255 to
        // 0, and white on blue goes from 0 to 255.
        const auto ink = [&](int x, int y) {
          return std::abs(image.GetRed(x, y) - int{GetRValue(back)}) /
                 static_cast<double>(std::abs(int{GetRValue(textColour)} - int{GetRValue(back)}));
        };
        for (int y = 0; y < 24; ++y) {
          for (int x = 0; x < 80; ++x) {
            // The rows holding pixels over half ink bound the height of the digits.
            if (ink(x, y) > 0.5) {
              inkTop = std::min(inkTop, y);
              inkBottom = std::max(inkBottom, y);
            }
          }
        }
        // A colon is two dots: one above the middle of the digits, one below.
        const int middle = (inkTop + inkBottom) / 2;
        // Returns the strongest ink in character i's columns between fromY and toY.
        const auto strongest = [&](size_t i, int fromY, int toY) {
          double best = 0;
          for (int y = fromY; y < toY; ++y) {
            for (int x = edges[i]; x < edges[i + 1]; ++x) best = std::max(best, ink(x, y));
          }
          return best;
        };
        for (size_t i = 0; i < text.size(); ++i) {
          // Every text is ASCII, so narrowing each character to char keeps it whole.
          const char glyph = static_cast<char>(text[i]);
          const std::string where = std::string(1, glyph) + " in " + wxString(text).ToStdString() + " shifted " +
                                    std::to_string(shift) + (back == 0xFFFFFF ? " on white" : " on blue");
          if (glyph == ':') {
            EXPECT_GE(strongest(i, 0, middle), 0.6) << "upper dot of " << where;
            EXPECT_GE(strongest(i, middle + 1, 24), 0.6) << "lower dot of " << where;
          } else if (glyph == '.' || glyph == '-') {
            EXPECT_GE(strongest(i, 0, 24), 0.6) << where;
          }
        }
      }
    }
  }
}
