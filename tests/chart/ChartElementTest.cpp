/*
 * Checks the chart element base: the colour-lightening helper, the default style and its font,
 * copying and assigning elements, the character size measured through the owning chart's window,
 * and Paint. Paint selects the element's style into a canvas, calls the element's Draw and then
 * puts the canvas back. Elements that need an owner get a chart made over a recording host from
 * the shared fixture. Painting is judged from the recording canvas, which keeps a list of the
 * calls drawn and its current pen, brush, font, text colour and background mode.
 */
#include "chart/ChartElement.h"

#include <gtest/gtest.h>

#include "tests/chart/ChartFixture.h"

namespace {

// Draws one line, so a test sees whether and with what the drawing ran.
class CProbeElement : public CChartElement {
 public:
  using CChartElement::CChartElement;
  // Paint calls Draw only after pen, brush, font and text colour are all selected, so this single
  // line becomes the one recorded call whose pen, brush and text colour the paint tests compare;
  // returning true lets Paint report success.
  bool Draw(ICanvas& canvas) override {
    canvas.Line({0, 0}, {5, 0});
    return true;
  }
};

}  // namespace

TEST(ChartElement, LightenColorClampsEachChannel) {
  struct Case { COLORREF colour; int n; COLORREF lightened; };
  // Each byte channel is raised by n and capped at 0xFF: 0xF0 + 32 = 0x110 caps to 0xFF in all
  // three channels; 0x10, 0x20, 0x30 plus 16 give 0x20, 0x30, 0x40; in 0xFF0000 the full channel
  // stays 0xFF while the two empty ones become 0xC0; n of 0 leaves the colour as it was.
  const Case cases[] = {{0xF0F0F0, 32, 0xFFFFFF}, {0x000000, 192, 0xC0C0C0}, {0x102030, 16, 0x203040},
                        {0xFF0000, 192, 0xFFC0C0}, {0x0000FF, 0, 0x0000FF}};
  // Streaming the colour in hex labels a failing case with its input colour.
  for (const auto& c : cases) EXPECT_EQ(LightenColor(c.colour, c.n), c.lightened) << std::hex << c.colour;
}

TEST(ChartElement, DefaultStyleIsNineCyrillicTahomaBlackOnWhite) {
  // A default-constructed style already owns a font, so no SetFont is needed before reading it.
  const CChartElementStyle style;
  // ASSERT rather than EXPECT stops the test before the dereferences below could run on a null
  // font.
  ASSERT_NE(style.GetFont(), nullptr);
  EXPECT_EQ(style.GetFont()->lfFaceName, L"Tahoma");
  EXPECT_EQ(style.GetFont()->lfHeight, -9);
  EXPECT_EQ(style.GetFont()->lfWeight, 400);
  EXPECT_EQ(style.GetFont()->lfCharSet, 204);
  EXPECT_EQ(style.penColour, 0u);
  EXPECT_EQ(style.brushColour, 0xFFFFFFu);
  EXPECT_EQ(style.textColour, 0u);
}

TEST(ChartElement, CopyGetsItsOwnCyrillicFont) {
  CChartElement element;
  LOGFONTW latin{-12, 700, 0, L"Arial"};
  element.SetFont(&latin);
  ASSERT_EQ(element.GetStyle().GetFont()->lfCharSet, 204);  // forced when set, too

  // The charset was asserted before copying, so the checks below test that copying keeps it, not
  // that copying sets it.
  const CChartElement copy(element);
  // Different pointers show the copy holds a font object of its own rather than sharing the
  // source's, so destroying one element cannot leave the other pointing at a freed font.
  EXPECT_NE(copy.GetStyle().GetFont(), element.GetStyle().GetFont());
  EXPECT_EQ(copy.GetStyle().GetFont()->lfFaceName, L"Arial");
  EXPECT_EQ(copy.GetStyle().GetFont()->lfCharSet, 204);

  CChartElement assigned;
  assigned = element;
  EXPECT_NE(assigned.GetStyle().GetFont(), element.GetStyle().GetFont());
  // If assignment released its own font before copying from the source, assigning an element to
  // itself would lose the font; the checks below expect it to stay with the height -12 set
  // earlier.
  assigned = assigned;  // self-assignment keeps the font
  ASSERT_NE(assigned.GetStyle().GetFont(), nullptr);
  EXPECT_EQ(assigned.GetStyle().GetFont()->lfHeight, -12);
}

TEST(ChartElement, CharSizeComesFromTheOwnersWindow) {
  KvTest::CRecordingHost host;
  auto chart = KvTest::MakeChart(host);
  CChartElement element(chart.get());
  SIZE size;
  ASSERT_TRUE(element.GetCharSize(size));
  // The extra parentheses keep the comma inside the SIZE braces from splitting the macro's
  // arguments.
  EXPECT_EQ(size, (SIZE{5, 7}));  // average width 4 + 1; height 9 - descent 2
  EXPECT_EQ(element.GetCharWidth(), 5);
  EXPECT_EQ(element.GetCharHeight(), 7);
}

TEST(ChartElement, CharSizeWithoutFontOrWindowIsZero) {
  KvTest::CRecordingHost host;
  auto chart = KvTest::MakeChart(host);
  CChartElement noFont(chart.get());
  // With the font cleared, GetCharSize fails even though the owner has a window; the output starts
  // at 3,3 so the check shows it is overwritten with zeros rather than left alone.
  noFont.SetFont(nullptr);
  SIZE size{3, 3};
  EXPECT_FALSE(noFont.GetCharSize(size));
  EXPECT_EQ(size, (SIZE{0, 0}));

  // An element made without an owner chart has no window to measure with.
  CChartElement freeStanding;
  EXPECT_FALSE(freeStanding.GetCharSize(size));
  // Once the host reports no window, an element of the same chart measures nothing either, and
  // GetCharWidth gives 0 in place of a width.
  host.hasWindow = false;
  CChartElement windowless(chart.get());
  EXPECT_FALSE(windowless.GetCharSize(size));
  EXPECT_EQ(windowless.GetCharWidth(), 0);
}

TEST(ChartElement, PaintDrawsWithTheStyleSelectedAndRestoresEverything) {
  CProbeElement element;
  CChartElementStyle style;
  style.penColour = 0x0000FF;
  style.brushColour = 0x00FF00;
  style.textColour = 0x123456;
  element.SetStyle(style);
  KvTest::CRecordingCanvas canvas;
  // Paint reports success here because every selection succeeded and Draw returned true.
  EXPECT_TRUE(element.Paint(canvas));
  ASSERT_EQ(canvas.calls.size(), 1u);
  // The style's pen colour becomes a solid pen of width 1.
  EXPECT_EQ(canvas.calls[0].pen, (CPen{PS_SOLID, 1, 0x0000FF}));
  EXPECT_EQ(canvas.calls[0].brush, (CBrush{0x00FF00}));
  EXPECT_EQ(canvas.calls[0].textColour, 0x123456u);
  // Everything is back as it was.
  EXPECT_EQ(canvas.Pen(), (CPen{PS_SOLID, 1, 0}));
  // The values compared are the recording canvas's starting state: a solid black pen of width 1, a
  // white brush, an empty font, a zero text colour and OPAQUE background mode.
  EXPECT_EQ(canvas.Brush(), (CBrush{0xFFFFFF}));
  EXPECT_EQ(canvas.Font(), LOGFONTW{});
  EXPECT_EQ(canvas.TextColour(), 0u);
  EXPECT_EQ(canvas.BkMode(), OPAQUE);
}

TEST(ChartElement, PaintSkipsDrawingWhenSomethingCannotBeSelected) {
  CProbeElement element;
  KvTest::CRecordingCanvas noPens;
  noPens.failPens = true;
  // A failed selection does not make Paint fail; it only skips Draw, so nothing is recorded.
  EXPECT_TRUE(element.Paint(noPens));
  EXPECT_TRUE(noPens.calls.empty());
  EXPECT_EQ(noPens.Font(), LOGFONTW{});  // the font went back

  KvTest::CRecordingCanvas noFonts;
  noFonts.failFonts = true;
  // A font that cannot be selected skips the drawing in the same way.
  EXPECT_TRUE(element.Paint(noFonts));
  EXPECT_TRUE(noFonts.calls.empty());

  CProbeElement fontless;
  // An element whose style has no font also skips Draw while Paint still returns true.
  fontless.SetFont(nullptr);
  KvTest::CRecordingCanvas canvas;
  EXPECT_TRUE(fontless.Paint(canvas));
  EXPECT_TRUE(canvas.calls.empty());
}
