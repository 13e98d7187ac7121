/*
 * Exercises the chart's time axis, which lays trading days end to end in seconds so that nights
 * and empty days between them take no room. Trades go in with AddTime, and SetRect or Layout then
 * build each day's span and offset and the total; PositionOf, TimeAt and TimeToX convert between
 * times, axis positions and pixels through that layout. SetVisibleRange picks the window shown,
 * scrolling adds room past the data, and BuildLabels followed by Draw turns a chosen tick step
 * into labelled marks. Bar periods are counted per registration, and a copy of the axis must give
 * the same answers as the original.
 */
#include "chart/ChartTimeAxis.h"

#include <gtest/gtest.h>

#include "tests/chart/ChartFixture.h"

using KvTest::At;
using KvTest::kDay1;
using KvTest::kDay2;

namespace {

// Holds a reference to the chart's own time axis, so it is valid only while chart lives; host and
// chart are declared before axis, which makes them initialised first.
struct AxisFixture {
  AxisFixture() : chart(KvTest::MakeChart(host)), axis(chart->GetTimeAxis()) {}

  // Trades from 10:00:05 to 18:44:30 on each given day, minute bars.
  void TwoTradingDays(uint32_t second) {
    axis.SetBarPeriod(60);
    for (uint32_t day : {kDay1, second}) {
      axis.AddTime(At(day, 10, 0, 5));
      axis.AddTime(At(day, 14, 0, 0));
      axis.AddTime(At(day, 18, 44, 30));
    }
    // Setting the rectangle lays the axis out, so GetDays and GetTotal are filled right after this
    // call; the tests call Layout themselves after later AddTime calls.
    axis.SetRect(0, 0, 600, 13);
  }

  KvTest::CRecordingHost host;
  std::unique_ptr<CChartCtrl> chart;
  CChartTimeAxis& axis;
};

// Each day's trades, 10:00:05 to 18:44:30, widen to this span, 8 h 45 min 30 s, which is 31530
// seconds.
constexpr int kDaySpan = 31530;  // 09:59:30 .. 18:45:00

}  // namespace

TEST(ChartTimeAxis, DaysAreLaidOutWithoutTheNightBetweenThem) {
  AxisFixture f;
  f.TwoTradingDays(kDay2);
  const auto& days = f.axis.GetDays();
  ASSERT_EQ(days.size(), 2u);
  const auto& first = days.at(kDay1);
  EXPECT_EQ(first.spanStart, At(kDay1, 9, 59, 30));
  EXPECT_EQ(first.spanEnd, At(kDay1, 18, 45, 0));
  EXPECT_EQ(first.offset, 0);
  // The second day starts where the first span ends, at offset 31530, although a whole night lies
  // between them in real time.
  EXPECT_EQ(days.at(kDay2).offset, kDaySpan);
  EXPECT_EQ(f.axis.GetTotal(), 2 * kDaySpan);
  EXPECT_EQ(f.axis.GetFirstTime(), At(kDay1, 9, 59, 30));
  EXPECT_EQ(f.axis.GetLastTime(), At(kDay2, 18, 45, 0));
}

TEST(ChartTimeAxis, PositionsAndTimesBothWays) {
  AxisFixture f;
  // Three days later leaves two calendar days without data, which must add nothing to positions.
  f.TwoTradingDays(kDay1 + 3 * 86400);  // a weekend between the days
  const uint32_t later = kDay1 + 3 * 86400;
  struct Case { const char* what; uint32_t time; int position; };
  // Any time between two spans, whether the evening, an empty day or the early morning, maps to
  // the next day's offset; before the first span it maps to 0, and after the last span positions
  // go on second by second from the last day's start, so a day later at 09:59:30 is 31530 + 86400.
  const Case positions[] = {
      {"first trade", At(kDay1, 10, 0, 5), 35},
      {"second day's open", At(later, 9, 59, 30), kDaySpan},
      {"second day's trade", At(later, 10, 0, 5), kDaySpan + 35},
      {"evening of the first day", At(kDay1, 22, 0, 0), kDaySpan},
      {"a day without data", At(kDay1 + 86400, 12, 0, 0), kDaySpan},
      {"before the second day's span", At(later, 3, 0, 0), kDaySpan},
      {"before every day", At(kDay1 - 86400, 12, 0, 0), 0},
      {"after the last day", At(later + 86400, 9, 59, 30), kDaySpan + 86400},
  };
  for (const auto& c : positions) {
    // The second argument asks for the cached lookup, and both ways must agree on every case.
    EXPECT_EQ(f.axis.PositionOf(c.time, false), c.position) << c.what;
    EXPECT_EQ(f.axis.PositionOf(c.time, true), c.position) << c.what << " (cached)";
  }
  EXPECT_EQ(f.axis.TimeAt(35), At(kDay1, 10, 0, 5));
  EXPECT_EQ(f.axis.TimeAt(kDaySpan + 1), At(later, 9, 59, 31));
  // Position 2 × 31530 + 100 is 100 seconds past the last span's end of 18:45:00, so 18:46:40.
  EXPECT_EQ(f.axis.TimeAt(2 * kDaySpan + 100), At(later, 18, 46, 40));  // past the end: after the data
}

TEST(ChartTimeAxis, AnEmptyAxisHasNoPositions) {
  AxisFixture f;
  f.axis.SetRect(0, 0, 600, 13);
  // With no times added, positions and times are all 0 and the base period falls back to 1.
  EXPECT_EQ(f.axis.PositionOf(At(kDay1, 10, 0, 0), true), 0);
  EXPECT_EQ(f.axis.TimeAt(100), 0u);
  EXPECT_EQ(f.axis.GetFirstTime(), 0u);
  EXPECT_EQ(f.axis.GetBasePeriod(), 1);
}

TEST(ChartTimeAxis, VisibleRangeIsClampedToTenSecondsAndTheTotal) {
  AxisFixture f;
  f.TwoTradingDays(kDay2);
  const int total = f.axis.GetTotal();
  struct Case { int visible; int end; int wantVisible; int wantEnd; };
  // The visible length is clamped to 10..total and the end to visible..total: 5 becomes 10, an end
  // of 1000 under a 3600 window rises to 3600, and -20/-20 becomes 10/10.
  const Case cases[] = {{5, total, 10, total},           {total + 500, total + 500, total, total},
                        {3600, 1000, 3600, 3600},        {3600, kDaySpan, 3600, kDaySpan},
                        {-20, -20, 10, 10}};
  for (const auto& c : cases) {
    f.axis.SetVisibleRange(c.visible, c.end);
    EXPECT_EQ(f.axis.GetVisible(), c.wantVisible) << c.visible << '/' << c.end;
    EXPECT_EQ(f.axis.GetEnd(), c.wantEnd) << c.visible << '/' << c.end;
  }
  f.axis.SetVisibleRange(3600, kDaySpan + 3600);
  // The boundary position belongs to the earlier day.
  EXPECT_EQ(f.axis.GetFirstVisibleTime(), At(kDay1, 18, 45, 0));
  EXPECT_EQ(f.axis.GetLastVisibleTime(), At(kDay2, 10, 59, 30));
  EXPECT_EQ(f.axis.TimeToX(At(kDay2, 9, 59, 30)), 0);
  // The window covers positions 31530 to 35130 on 600 pixels, so half an hour after the second
  // day's start lands at 1800 / 3600 × 600 = 300.
  EXPECT_EQ(f.axis.TimeToX(At(kDay2, 10, 29, 30)), 300);
}

TEST(ChartTimeAxis, WindowAtTheRightEdgeFollowsNewDataOtherwiseStays) {
  AxisFixture f;
  f.TwoTradingDays(kDay2);
  // A window ending at the total is pinned to the right edge.
  f.axis.SetVisibleRange(3600, f.axis.GetTotal());
  f.axis.AddTime(At(kDay2, 18, 50, 10));
  f.axis.Layout();
  // The trade at 18:50:10 moves the second day's span end from 18:45:00 to 18:51:00, adding 360
  // seconds to the total, and the pinned window's end moves with it.
  EXPECT_EQ(f.axis.GetTotal(), 2 * kDaySpan + 360);
  EXPECT_EQ(f.axis.GetEnd(), f.axis.GetTotal());
  EXPECT_EQ(f.axis.GetLastVisibleTime(), At(kDay2, 18, 51, 0));

  // A window ending inside the data keeps both its end and its length when more data arrives.
  f.axis.SetVisibleRange(3600, kDaySpan);
  const uint32_t lastShown = f.axis.GetLastVisibleTime();
  f.axis.AddTime(At(kDay2, 18, 55, 0));
  f.axis.Layout();
  EXPECT_EQ(f.axis.GetEnd(), kDaySpan);
  EXPECT_EQ(f.axis.GetVisible(), 3600);
  EXPECT_EQ(f.axis.GetLastVisibleTime(), lastShown);
}

TEST(ChartTimeAxis, FullyShownChartStaysFullyShown) {
  AxisFixture f;
  f.TwoTradingDays(kDay2);
  EXPECT_EQ(f.axis.GetVisible(), f.axis.GetTotal());
  f.axis.AddTime(At(kDay2, 19, 30, 0));
  f.axis.Layout();
  EXPECT_EQ(f.axis.GetVisible(), f.axis.GetTotal());
}

TEST(ChartTimeAxis, ScrollingAddsRoomAfterTheDataButNeverCutsIntoIt) {
  AxisFixture f;
  f.TwoTradingDays(kDay2);
  f.axis.SetVisibleRange(3600, f.axis.GetTotal());
  // ScrollForward on a right-edge window adds 360 seconds of empty room to the total; ScrollBack
  // takes it away but stops at zero, and the day spans themselves are not shortened.
  f.axis.ScrollForward();
  EXPECT_EQ(f.axis.GetScrollOffset(), 360);
  EXPECT_EQ(f.axis.GetTotal(), 2 * kDaySpan + 360);
  f.axis.ScrollBack();
  f.axis.ScrollBack();
  EXPECT_EQ(f.axis.GetScrollOffset(), 0);
  EXPECT_EQ(f.axis.GetTotal(), 2 * kDaySpan);
  EXPECT_EQ(f.axis.GetDays().at(kDay2).spanEnd, At(kDay2, 18, 45, 0));
}

TEST(ChartTimeAxis, PeriodsAreCountedAndRemovedOneAtATime) {
  AxisFixture f;
  f.axis.SetBarPeriod(60);
  f.axis.SetBarPeriod(300);
  f.axis.SetBarPeriod(60);
  f.axis.SetBarPeriod(0);
  // The base is the largest registered period, 300 while it is registered; the call with 0 leaves
  // it unchanged.
  EXPECT_EQ(f.axis.GetBasePeriod(), 300);
  f.axis.RemoveBarPeriod(300);
  EXPECT_EQ(f.axis.GetBasePeriod(), 60);
  f.axis.RemoveBarPeriod(60);
  // 60 was registered twice, so one removal keeps it; after the second, with nothing registered,
  // the base is 1.
  EXPECT_EQ(f.axis.GetBasePeriod(), 60);
  f.axis.RemoveBarPeriod(60);
  f.axis.RemoveBarPeriod(60);  // not registered: nothing happens
  EXPECT_EQ(f.axis.GetBasePeriod(), 1);
}

TEST(ChartTimeAxis, TickStepIsTheFirstTableStepNotBelowTheNeed) {
  struct Case { int pixels; int64_t span; int width; int step; };
  // Pixels over label width gives roughly how many labels fit, and the span over that the seconds
  // each label needs; the step is the first table entry at least that large. 600 / 45 fits about
  // 13 labels, so 301 s needs about 23 s each and gets 30, while 1800 s needs about 138, past 120,
  // and gets 300. Fewer pixels than one label, a zero width, negative pixels or a need above every
  // entry give 0.
  const Case cases[] = {{600, 301, 45, 30},   {600, 1800, 45, 300},  {600, 1800, 30, 120},
                        {600, 10, 45, 1},     {44, 100, 45, 0},      {45, 100000, 45, 0},
                        {600, 1800, 0, 0},    {-600, 1800, 45, 0},   {450, 431990, 45, 43200}};
  for (const auto& c : cases) {
    EXPECT_EQ(CChartTimeAxis::ChooseTickStep(c.pixels, c.span, c.width), c.step)
        << c.pixels << ' ' << c.span << ' ' << c.width;
  }
}

TEST(ChartTimeAxis, HeightAndBarHalfWidth) {
  AxisFixture f;
  EXPECT_EQ(f.axis.GetHeight(), 7 + 5 + 1);
  f.TwoTradingDays(kDay2);
  f.axis.SetVisibleRange(3600, f.axis.GetTotal());  // 60 minute bars on 600 pixels
  // 3600 seconds on 600 pixels makes a 60-second bar 10 pixels wide, half width 4; with a single
  // bar across the window the half width stops at 30, and a bar under a pixel wide or a zero
  // period gives 0.
  EXPECT_EQ(f.axis.GetBarHalfWidth(60), 4);
  f.axis.SetVisibleRange(60, f.axis.GetTotal());
  EXPECT_EQ(f.axis.GetBarHalfWidth(60), 30);
  f.axis.SetVisibleRange(f.axis.GetTotal(), f.axis.GetTotal());
  EXPECT_EQ(f.axis.GetBarHalfWidth(60), 0);
  EXPECT_EQ(f.axis.GetBarHalfWidth(0), 0);
}

TEST(ChartTimeAxis, LabelsWithSecondsBelowAMinuteStep) {
  AxisFixture f;
  f.axis.AddTime(At(kDay1, 10, 0, 0));
  f.axis.AddTime(At(kDay1, 10, 5, 0));
  f.axis.SetRect(0, 0, 600, 13);  // 301 seconds on 600 pixels: a 30-second step
  const CChartTimeAxis::LabelMap* days = nullptr;
  const auto& labels = f.axis.BuildLabels(&days);
  ASSERT_NE(days, nullptr);
  ASSERT_EQ(days->size(), 1u);
  // The date label of the only day sits at x 0.
  EXPECT_EQ(days->begin()->first, 0);
  EXPECT_EQ(days->begin()->second, L"05.12.2026");
  std::vector<std::wstring> texts;
  for (const auto& [x, text] : labels) texts.push_back(text);
  // 10:00:00 and 10:05:00 sit within half a label of the day's ends.
  const std::vector<std::wstring> expected = {L"10:00:30", L"10:01:00", L"10:01:30", L"10:02:00", L"10:02:30",
                                              L"10:03:00", L"10:03:30", L"10:04:00", L"10:04:30"};
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(labels.begin()->first, f.axis.TimeToX(At(kDay1, 10, 0, 30)));
}

TEST(ChartTimeAxis, LabelsInHoursAndMinutesFromAMinuteStep) {
  AxisFixture f;
  f.axis.AddTime(At(kDay1, 10, 0, 0));
  f.axis.AddTime(At(kDay1, 10, 29, 59));
  f.axis.SetRect(0, 0, 600, 13);  // 1800 seconds: 300 at nine characters, 120 at six
  const auto& labels = f.axis.BuildLabels(nullptr);
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.begin()->second, L"10:02");
  EXPECT_EQ(labels.rbegin()->second, L"10:28");
  // At a two-minute step the labels run from 10:02 to 10:28 in hours and minutes only, fourteen in
  // all.
  EXPECT_EQ(labels.size(), 14u);
}

TEST(ChartTimeAxis, OnlyTheVisibleDaysGetLabels) {
  AxisFixture f;
  f.TwoTradingDays(kDay2);
  f.axis.SetVisibleRange(3600, kDaySpan + 3600);  // the second day's first hour
  const CChartTimeAxis::LabelMap* days = nullptr;
  const auto& labels = f.axis.BuildLabels(&days);
  ASSERT_NE(days, nullptr);
  ASSERT_EQ(days->size(), 1u);
  EXPECT_EQ(days->begin()->second, L"06.12.2026");
  for (const auto& [x, text] : labels) {
    // Every label stays within the window's 600 pixels.
    EXPECT_GE(x, 0) << text;
    EXPECT_LT(x, 600) << text;
  }
  EXPECT_FALSE(labels.empty());
}

TEST(ChartTimeAxis, NoLabelRunsPastTheWindowsEdgesWhileScrolling) {
  AxisFixture f;
  f.TwoTradingDays(kDay2);
  KvTest::CRecordingCanvas measure;
  int labelled = 0;
  // Half an hour shown, its end moved through both days in uneven steps, so
  // that step times fall at every distance from the edges.
  for (int end = 1800; end <= f.axis.GetTotal(); end += 37) {
    f.axis.SetVisibleRange(1800, end);
    const auto& labels = f.axis.BuildLabels(nullptr);
    labelled += !labels.empty();
    for (const auto& [x, text] : labels) {
      // Labels are drawn centred on their x, so half the measured width must fit on each side.
      const int half = measure.GetTextExtent(text).cx / 2;
      ASSERT_GE(x - half, 0) << text << " at the end " << end;
      ASSERT_LE(x + half, 600) << text << " at the end " << end;
    }
  }
  // The end runs from 1800 to the total of 63060 in steps of 37, about 1650 windows; most must
  // carry labels, so the edge checks cannot pass by drawing nothing.
  EXPECT_GT(labelled, 1500);
}

TEST(ChartTimeAxis, DrawPutsTicksAndLabelsBelowTheAxisLine) {
  AxisFixture f;
  f.axis.AddTime(At(kDay1, 10, 0, 0));
  f.axis.AddTime(At(kDay1, 10, 5, 0));
  f.axis.SetRect(0, 100, 600, 113);
  f.axis.BuildLabels(nullptr);
  KvTest::CRecordingCanvas canvas;
  f.axis.Draw(canvas);
  const auto lines = canvas.Of(KvTest::CDrawCall::Line);
  ASSERT_FALSE(lines.empty());
  // The axis line runs along the rectangle's top edge, y 100, across its full width.
  EXPECT_EQ(lines[0].points, (std::vector<POINT>{{0, 100}, {600, 100}}));
  const int x = f.axis.TimeToX(At(kDay1, 10, 0, 30));
  // Each tick goes 5 pixels down from the line, and its label box is 44 pixels wide, centred on
  // the tick, from the tick's end to the rectangle's bottom.
  EXPECT_EQ(lines[1].points, (std::vector<POINT>{{x, 100}, {x, 105}}));
  const auto texts = canvas.Of(KvTest::CDrawCall::Text);
  ASSERT_EQ(texts.size(), 9u);
  EXPECT_EQ(texts[0].rect, (RECT{x - 22, 105, x + 22, 113}));
  EXPECT_EQ(texts[0].format, DT_CENTER | DT_TOP | DT_SINGLELINE);
}

TEST(ChartTimeAxis, CopyHasTheSameLineAndItsOwnCache) {
  AxisFixture f;
  f.TwoTradingDays(kDay2);
  // Fills the original's lookup cache, so the copies below, which start without one, must still
  // agree with it.
  f.axis.PositionOf(At(kDay2, 12, 0, 0), true);
  const CChartTimeAxis copy = f.chart->CopyTimeAxis();
  EXPECT_EQ(copy.GetTotal(), f.axis.GetTotal());
  EXPECT_EQ(copy.GetDays().size(), 2u);
  CChartTimeAxis again = copy;
  // Before its first layout a copy finds days by walking them: the same answers.
  for (int position : {0, 35, kDaySpan, kDaySpan + 1, 2 * kDaySpan, 2 * kDaySpan + 50, -5}) {
    EXPECT_EQ(again.TimeAt(position), f.axis.TimeAt(position)) << position;
  }
  // Cached lookups on a copy also answer right, from the copy's own cache.
  EXPECT_EQ(again.PositionOf(At(kDay1, 10, 0, 5), true), 35);
  EXPECT_EQ(again.PositionOf(At(kDay2, 10, 0, 5), true), kDaySpan + 35);
}
