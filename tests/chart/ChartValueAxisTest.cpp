/*
 * Exercises the chart's value axis, which maps a price or volume range onto the pixel rows of its
 * rectangle. ExtendRange widens the range, ComputeWidth derives the decimals and the width in
 * characters from the range and any price markers, BuildTicks places round-valued ticks inside the
 * axis, and Draw paints the line, the ticks, their labels and the marker boxes, leaving out a tick
 * label that a marker covers. Most tests call these in that order, with SetRect first so that
 * ValueToY has rows to map onto.
 */
#include "chart/ChartValueAxis.h"

#include <gtest/gtest.h>

#include "tests/chart/ChartFixture.h"

namespace {

struct AxisFixture {
  explicit AxisFixture(int side = CChartValueAxis::kRight)
      : chart(KvTest::MakeChart(host)), axis(chart.get(), side, 2, 0, 20, 5) {}

  KvTest::CRecordingHost host;
  std::unique_ptr<CChartCtrl> chart;
  CChartValueAxis axis;
};

// GetTicks is ordered by y, top row first, so inserting each value at the front lists the tick
// values from lowest to highest.
std::vector<double> TickValues(const CChartValueAxis& axis) {
  std::vector<double> values;
  for (const auto& [y, value] : axis.GetTicks()) values.insert(values.begin(), value);
  return values;
}

}  // namespace

TEST(ChartValueAxis, TicksAtRoundStepsInsideTheAxis) {
  AxisFixture f;
  f.axis.SetRect(0, 0, 40, 200);
  f.axis.ExtendRange(95.3, 104.8);
  f.axis.ComputeWidth();
  f.axis.BuildTicks();
  // n = 10, raw 0.95, step 1; 95 lies below the axis.
  EXPECT_EQ(TickValues(f.axis), (std::vector<double>{96, 97, 98, 99, 100, 101, 102, 103, 104}));
  EXPECT_EQ(f.axis.GetTicks().rbegin()->first, 182);  // 96: 196 - trunc(0.7 x 194 / 9.5)
  // The range's ends map to rows 196 and 2, so the values spread over the 194 rows between them.
  EXPECT_EQ(f.axis.ValueToY(95.3), 196);
  EXPECT_EQ(f.axis.ValueToY(104.8), 2);
}

TEST(ChartValueAxis, FlatRangeHasNoTicksAndStillMapsValues) {
  AxisFixture f;
  f.axis.SetRect(0, 0, 40, 200);
  f.axis.ExtendRange(100, 100);  // the first trade
  f.axis.ComputeWidth();
  f.axis.BuildTicks();
  EXPECT_TRUE(f.axis.GetTicks().empty());
  // With a flat range the one value sits mid-axis, while 0 still goes to the bottom row and 150
  // lands on row 0.
  EXPECT_EQ(f.axis.ValueToY(100), 99);  // the middle
  EXPECT_EQ(f.axis.ValueToY(0), 200);   // a volume bar's zero line: the bottom
  EXPECT_EQ(f.axis.ValueToY(150), 0);
  EXPECT_EQ(f.axis.GetDecimals(), 0);
  // The three characters are those of "100".
  EXPECT_EQ(f.axis.GetWidth(), 3 * 5 + 5 + 3);
}

TEST(ChartValueAxis, RangeStartsEmptyAndWidens) {
  AxisFixture f;
  EXPECT_TRUE(f.axis.IsRangeEmpty());
  f.axis.ExtendRange(5, 6);
  f.axis.ExtendRange(3, 4);
  f.axis.ExtendRange(5, 9);
  EXPECT_EQ(f.axis.GetMin(), 3);
  EXPECT_EQ(f.axis.GetMax(), 9);
  f.axis.Reset();
  EXPECT_TRUE(f.axis.IsRangeEmpty());
  // Reset empties the range and sets the maximum back to 0.
  EXPECT_EQ(f.axis.GetMax(), 0);
}

TEST(ChartValueAxis, WidthCountsDigitsDecimalsSignAndMarkers) {
  struct Case { const char* what; double min; double max; std::vector<CChartPriceMarker> markers; int decimals; int characters; };
  // Without markers no decimals are shown. A marker's own decimals set the text it needs, so
  // 12345.5 at 3 decimals takes nine characters, and they also cap the tick decimals, so 1.001 to
  // 1.009 gets only 2 and needs four characters for "1.01". A minus sign counts as one character,
  // as in "-50".
  const Case cases[] = {
      {"no markers: no decimals", 12342.5, 12345.5, {}, 0, 5},
      {"a 3-decimal marker", 12342.5, 12345.5, {{12345.5, 3, 0}}, 1, 9},
      {"decimals capped by the marker", 1.001, 1.009, {{1.005, 2, 0}}, 2, 4},
      {"a negative minimum", -50, 50, {}, 0, 3},
      {"small values", 0.2, 0.8, {{0.5, 0, 0}}, 0, 1},
  };
  for (const auto& c : cases) {
    AxisFixture f;
    f.axis.ExtendRange(c.min, c.max);
    for (const auto& marker : c.markers) f.axis.AddMarker(marker);
    f.axis.ComputeWidth();
    EXPECT_EQ(f.axis.GetDecimals(), c.decimals) << c.what;
    EXPECT_EQ(f.axis.GetWidth(), c.characters * 5 + 5 + 3) << c.what;
  }
}

TEST(ChartValueAxis, RightAxisDrawsLineTicksAndLeftAlignedLabels) {
  AxisFixture f;
  f.axis.SetRect(500, 0, 540, 200);
  f.axis.ExtendRange(95.3, 104.8);
  f.axis.BuildTicks();
  KvTest::CRecordingCanvas canvas;
  f.axis.Draw(canvas);
  const auto lines = canvas.Of(KvTest::CDrawCall::Line);
  // One axis line, plus one tick mark for each of the nine ticks.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0].points, (std::vector<POINT>{{500, 0}, {500, 200}}));
  const auto texts = canvas.Of(KvTest::CDrawCall::Text);
  ASSERT_EQ(texts.size(), 9u);
  // Lowest y first: 104 at the top.
  EXPECT_EQ(texts[0].text, L"104");  // no markers: no decimals
  const int y = f.axis.GetTicks().begin()->first;
  EXPECT_EQ(lines[1].points, (std::vector<POINT>{{500, y}, {505, y}}));
  // The label starts a pixel right of the 5-pixel tick and spans 8 rows centred on it, clipped to
  // the axis rectangle; the canvas clip is put back afterwards.
  EXPECT_EQ(texts[0].rect, (RECT{506, y - 4, 540, y + 4}));
  EXPECT_EQ(texts[0].format, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  EXPECT_EQ(texts[0].clip, (RECT{500, 0, 540, 200}));
  EXPECT_FALSE(canvas.Clip().has_value());
}

TEST(ChartValueAxis, LeftAxisLabelsAreRightAlignedAndKeptInside) {
  AxisFixture f(CChartValueAxis::kLeft);
  f.axis.SetRect(0, 0, 40, 100);
  f.axis.ExtendRange(0, 10);
  f.axis.BuildTicks();
  ASSERT_FALSE(f.axis.GetTicks().empty());
  KvTest::CRecordingCanvas canvas;
  f.axis.Draw(canvas);
  const auto lines = canvas.Of(KvTest::CDrawCall::Line);
  // On the left side the axis line is the rectangle's last column, 39, and the labels end at 33,
  // right-aligned toward it.
  EXPECT_EQ(lines[0].points, (std::vector<POINT>{{39, 0}, {39, 100}}));
  for (const auto& text : canvas.Of(KvTest::CDrawCall::Text)) {
    EXPECT_EQ(text.rect.left, 0);
    EXPECT_EQ(text.rect.right, 33);
    EXPECT_GE(text.rect.top, 0) << "label kept inside the axis";
    EXPECT_LE(text.rect.bottom, 100);
    EXPECT_EQ(text.format, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
}

TEST(ChartValueAxis, MarkerTextIsBlackOnBrightAndWhiteOnDarkColours) {
  struct Case { COLORREF colour; COLORREF text; };
  // Yellow and mid grey count as bright and get black text; blue and dark green get white.
  const Case cases[] = {{RGB(255, 255, 0), 0}, {RGB(0, 0, 255), 0xFFFFFF}, {RGB(128, 128, 128), 0},
                        {RGB(0, 128, 0), 0xFFFFFF}};
  for (const auto& c : cases) {
    AxisFixture f;
    f.axis.SetRect(500, 0, 560, 200);
    f.axis.ExtendRange(90, 110);
    f.axis.AddMarker({100.5, 3, c.colour});
    KvTest::CRecordingCanvas canvas;
    f.axis.Draw(canvas);
    const auto boxes = canvas.Of(KvTest::CDrawCall::Rectangle);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].brush.colour, c.colour);
    const auto texts = canvas.Of(KvTest::CDrawCall::Text);
    ASSERT_EQ(texts.size(), 1u);
    // The marker text uses the marker's own 3 decimals and fills its box exactly.
    EXPECT_EQ(texts[0].text, L"100.500");
    EXPECT_EQ(texts[0].textColour, c.text) << std::hex << c.colour;
    EXPECT_EQ(texts[0].rect, boxes[0].rect);
  }
}

TEST(ChartValueAxis, MarkerOutsideTheAxisIsNotDrawn) {
  AxisFixture f;
  f.axis.SetRect(500, 0, 560, 200);
  f.axis.ExtendRange(90, 110);
  f.axis.AddMarker({200, 0, 0xFF0000});
  KvTest::CRecordingCanvas canvas;
  f.axis.Draw(canvas);
  // A marker at 200 lies outside 90 to 110, so no box is drawn.
  EXPECT_TRUE(canvas.Of(KvTest::CDrawCall::Rectangle).empty());
}

TEST(ChartValueAxis, TickLabelUnderAMarkerIsLeftOutAndItsTickStays) {
  struct Case { double marker; std::vector<std::wstring> hidden; };
  // A marker near 101's row hides the "101.0" label, whether just above at 101.05 or just below at
  // 100.9; at 101.5, midway to 102, no label is covered.
  const Case cases[] = {{101.05, {L"101.0"}}, {100.9, {L"101.0"}}, {101.5, {}}};
  for (const auto& c : cases) {
    AxisFixture f;
    f.axis.SetRect(500, 0, 560, 200);
    f.axis.ExtendRange(95.3, 104.8);
    f.axis.AddMarker({c.marker, 2, 0xFF0000});
    f.axis.ComputeWidth();
    f.axis.BuildTicks();
    ASSERT_EQ(f.axis.GetTicks().size(), 9u);
    KvTest::CRecordingCanvas canvas;
    f.axis.Draw(canvas);
    const auto boxes = canvas.Of(KvTest::CDrawCall::Rectangle);
    ASSERT_EQ(boxes.size(), 1u) << c.marker;
    const RECT marker = boxes[0].rect;
    std::vector<std::wstring> shown;
    for (const auto& text : canvas.Of(KvTest::CDrawCall::Text)) {
      if (text.rect == marker) continue;
      shown.push_back(text.text);
      EXPECT_TRUE(text.rect.bottom <= marker.top || text.rect.top >= marker.bottom) << text.text << " under the marker";
    }
    EXPECT_EQ(shown.size(), 9 - c.hidden.size()) << c.marker;
    for (const auto& hidden : c.hidden) EXPECT_EQ(std::count(shown.begin(), shown.end(), hidden), 0) << c.marker;
    // Every tick keeps its mark on the axis line, the marker's too.
    EXPECT_EQ(canvas.Of(KvTest::CDrawCall::Line).size(), 1u + 9u + 1u) << c.marker;
  }
}
