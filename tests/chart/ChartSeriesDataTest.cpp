/*
 * Checks a series' data. Fields are found by name, and points are appended in time order with one
 * value per field. Each accumulator, keyed by a renderer pointer and given a kind and a period in
 * seconds, folds one field's points into bars: kinds 3 and 4 make price bars and kind 5 makes
 * volume bars. Ranges and last values skip zeros in fields that treat zero as missing. The tests
 * also cover time lookups, the series' window, merging a history block in front of live points,
 * refusing values that are not finite numbers, and FoldBars, which thins closed bars to a few
 * points that rebuild the same bars. Most tests use SeriesFixture's series S inside a chart.
 */
#include "chart/ChartSeriesData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "tests/chart/ChartFixture.h"

using KvTest::At;
using KvTest::kDay1;

namespace {

// A chart with one series of a price and a volume field, zero meaning missing.
struct SeriesFixture {
  // The series is created and owned by the chart, so the fixture keeps only the raw pointer that
  // FindSeries returns.
  SeriesFixture() : chart(KvTest::MakeChart(host)) {
    chart->AddSeries(L"S", L"ABC");
    series = chart->FindSeries(L"S");
    series->AddField(std::make_unique<CChartSeriesField>(series, L"I_LAST", L"I_LAST", true));
    series->AddField(std::make_unique<CChartSeriesField>(series, L"I_LASTVOLLOT", L"I_LASTVOLLOT", true));
  }
  // Fields are indexed in the order they were added: price at 0, volume at 1.
  CChartSeriesField& Price() { return *series->GetField(0); }
  CChartSeriesField& Volume() { return *series->GetField(1); }

  KvTest::CRecordingHost host;
  std::unique_ptr<CChartCtrl> chart;
  CChartSeriesData* series = nullptr;
};

// Any pointer serves as the key of a renderer's accumulator.
const auto* kRenderer = reinterpret_cast<const CChartSeriesRenderer*>(0x1000);

}  // namespace

TEST(ChartSeriesData, FieldsAreFoundByName) {
  SeriesFixture f;
  EXPECT_EQ(f.series->FindFieldIndex(L"I_LASTVOLLOT"), 1);
  EXPECT_EQ(f.series->FindFieldIndex(L"I_OPEN"), -1);
  EXPECT_EQ(f.series->FindField(L"I_OPEN"), nullptr);
  // Indexes past either end give null rather than failing.
  EXPECT_EQ(f.series->GetField(2), nullptr);
  EXPECT_EQ(f.series->GetField(-1), nullptr);
}

TEST(ChartSeriesData, AppendKeepsTimeOrderAndFieldAlignment) {
  SeriesFixture f;
  // AppendPoint returns the point count after the append and 0 when it refuses the point.
  EXPECT_EQ(f.series->AppendPoint(At(kDay1, 10, 0, 5), {5, 10}), 1u);
  EXPECT_EQ(f.series->AppendPoint(At(kDay1, 10, 0, 5), {6, 1}), 2u);  // the same time is taken
  EXPECT_EQ(f.series->AppendPoint(At(kDay1, 10, 0, 4), {7, 1}), 0u);  // one second earlier is not
  EXPECT_EQ(f.series->AppendPoint(At(kDay1, 10, 0, 6), {7}), 0u);     // too few values
  EXPECT_EQ(f.series->AppendPoint(At(kDay1, 10, 0, 6), {7, 1, 2}), 0u);  // too many
  EXPECT_EQ(f.series->GetPointCount(), 2u);
  // Refused points leave no partial values behind: each field still holds exactly two values, in
  // step with the times.
  EXPECT_EQ(f.Price().GetValues(), (std::vector<float>{5, 6}));
  EXPECT_EQ(f.Volume().GetValues(), (std::vector<float>{10, 1}));
}

TEST(ChartSeriesData, TradesFoldIntoMinuteBars) {
  SeriesFixture f;
  // Both accumulators share the same renderer key, one on each field.
  f.Price().AddAccumulator(kRenderer, 4, 60);
  f.Volume().AddAccumulator(kRenderer, 5, 60);
  // Bar starts are times rounded down to the period, so 10:00:05 and 10:00:40 fall into the 10:00
  // bar and 10:01:02 opens the 10:01 bar.
  f.series->AppendPoint(At(kDay1, 10, 0, 5), {5, 100});
  f.series->AppendPoint(At(kDay1, 10, 0, 40), {7, 20});
  f.series->AppendPoint(At(kDay1, 10, 1, 2), {6, 3});

  const auto& bars = f.Price().GetAccumulator(kRenderer)->GetPriceBars();
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].start, At(kDay1, 10, 0, 0));
  EXPECT_EQ(bars[0].open, 5);
  EXPECT_EQ(bars[0].close, 7);
  EXPECT_EQ(bars[0].high, 7);
  EXPECT_EQ(bars[0].low, 5);
  EXPECT_EQ(bars[1].start, At(kDay1, 10, 1, 0));
  EXPECT_EQ(bars[1].open, 6);
  EXPECT_EQ(bars[1].low, 6);
  const auto& volumes = f.Volume().GetAccumulator(kRenderer)->GetVolumeBars();
  ASSERT_EQ(volumes.size(), 2u);
  // The 10:00 bar sums 100 + 20 = 120.
  EXPECT_EQ(volumes[0].sum, 120);
  EXPECT_EQ(volumes[1].sum, 3);

  float min = 0;
  float max = 0;
  // Given a renderer, GetRange spans that accumulator's bar sums, 3 to 120, rather than the raw
  // volumes, which run from 3 to 100.
  ASSERT_TRUE(f.Volume().GetRange(kRenderer, min, max));
  EXPECT_EQ(min, 3);
  EXPECT_EQ(max, 120);
  // The window 10:01 to 10:05 holds only the 10:01 bar, whose high and low are both 6.
  ASSERT_TRUE(f.Price().GetWindowRange(kRenderer, At(kDay1, 10, 1, 0), At(kDay1, 10, 5, 0), min, max));
  EXPECT_EQ(min, 6);
  EXPECT_EQ(max, 6);
  // A window with no bars in it gives false.
  EXPECT_FALSE(f.Price().GetWindowRange(kRenderer, At(kDay1, 11, 0, 0), At(kDay1, 12, 0, 0), min, max));
}

TEST(ChartSeriesData, AccumulatorMadeLaterFoldsWhatIsHeld) {
  SeriesFixture f;
  f.series->AppendPoint(At(kDay1, 10, 0, 5), {5, 1});
  f.series->AppendPoint(At(kDay1, 10, 2, 5), {8, 1});
  // An accumulator added after the points are in is built from them at once: one bar for 10:00 and
  // one for 10:02.
  f.Price().AddAccumulator(kRenderer, 3, 60);
  EXPECT_EQ(f.Price().GetAccumulator(kRenderer)->GetBarCount(), 2u);
  f.Price().RemoveAccumulator(kRenderer);
  EXPECT_EQ(f.Price().GetAccumulator(kRenderer), nullptr);
}

TEST(ChartSeriesData, ZeroMeansMissingKeepsZerosOutOfRangesBarsAndLastValues) {
  SeriesFixture f;
  f.Price().AddAccumulator(kRenderer, 4, 60);
  f.series->AppendPoint(At(kDay1, 10, 0, 5), {5, 10});
  f.series->AppendPoint(At(kDay1, 10, 0, 9), {0, 4});  // a trade row without a price
  f.series->AppendPoint(At(kDay1, 10, 1, 9), {0, 0});

  float min = 0;
  float max = 0;
  // A null renderer means the raw values; 5 is the only nonzero price.
  ASSERT_TRUE(f.Price().GetRange(nullptr, min, max));
  EXPECT_EQ(min, 5);
  EXPECT_EQ(max, 5);
  double last = 0;
  ASSERT_TRUE(f.Price().GetLastValue(nullptr, last));
  EXPECT_EQ(last, 5);
  // The volume field's last value is 4 because the last row's zero volume is skipped as missing.
  ASSERT_TRUE(f.Volume().GetLastValue(nullptr, last));
  EXPECT_EQ(last, 4);
  // A zero price never becomes a bar's low, nor opens a bar.
  const auto& bars = f.Price().GetAccumulator(kRenderer)->GetPriceBars();
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].low, 5);
  // Through the renderer, the last value comes from the bars, whose only close is 5.
  ASSERT_TRUE(f.Price().GetLastValue(kRenderer, last));
  EXPECT_EQ(last, 5);
}

TEST(ChartSeriesData, NothingFoundWithoutValues) {
  SeriesFixture f;
  float min = 0;
  float max = 0;
  double last = 0;
  EXPECT_FALSE(f.Price().GetRange(nullptr, min, max));
  EXPECT_FALSE(f.Price().GetLastValue(nullptr, last));
  size_t start = 0;
  size_t count = 0;
  // With no points, no time span is found or contained, even from 0 to the largest time.
  EXPECT_FALSE(f.series->FindRange(0, UINT32_MAX, start, count));
  EXPECT_FALSE(f.series->ContainsAll(0, UINT32_MAX));
}

TEST(ChartSeriesData, FindRangeAndContainsAll) {
  SeriesFixture f;
  for (int minute = 0; minute < 5; ++minute) f.series->AppendPoint(At(kDay1, 10, minute, 0), {1, 1});
  size_t start = 0;
  size_t count = 0;
  // Points sit on whole minutes from 10:00 to 10:04; the span 10:00:30 to 10:03:00 takes 10:01,
  // 10:02 and 10:03, which is index 1 and three points, so a point exactly at the end is included.
  ASSERT_TRUE(f.series->FindRange(At(kDay1, 10, 0, 30), At(kDay1, 10, 3, 0), start, count));
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(count, 3u);
  // No point lies between 10:00:01 and 10:00:59, so nothing is found.
  EXPECT_FALSE(f.series->FindRange(At(kDay1, 10, 0, 1), At(kDay1, 10, 0, 59), start, count));
  EXPECT_TRUE(f.series->ContainsAll(At(kDay1, 10, 0, 0), At(kDay1, 10, 4, 0)));
  EXPECT_FALSE(f.series->ContainsAll(At(kDay1, 10, 0, 1), At(kDay1, 10, 4, 0)));
}

TEST(ChartSeriesData, WindowKeepsEarliestStartAndLatestEnd) {
  SeriesFixture f;
  // A later start does not replace an earlier one; only an earlier start moves the window back.
  f.series->SetWindowFrom(At(kDay1, 10, 0, 0));
  f.series->SetWindowFrom(At(kDay1, 11, 0, 0));
  EXPECT_EQ(f.series->GetWindowFrom(), At(kDay1, 10, 0, 0));
  f.series->SetWindowFrom(At(kDay1, 9, 0, 0));
  EXPECT_EQ(f.series->GetWindowFrom(), At(kDay1, 9, 0, 0));

  // An end of 0 takes the clock's now, 19:00 in the fixture, and a later end of 12:00 does not
  // lower it.
  f.series->SetWindowTo(0);
  EXPECT_EQ(f.series->GetWindowTo(), static_cast<uint32_t>(KvTest::kNow));
  f.series->SetWindowTo(At(kDay1, 12, 0, 0));
  EXPECT_EQ(f.series->GetWindowTo(), static_cast<uint32_t>(KvTest::kNow));
  EXPECT_EQ(f.series->GetEndTime(), static_cast<uint32_t>(KvTest::kNow));
  f.series->ClearWindow();
  // With the window cleared and no points, the end time is 0; after one point it is that point's
  // time.
  EXPECT_EQ(f.series->GetEndTime(), 0u);
  f.series->AppendPoint(At(kDay1, 10, 0, 0), {1, 1});
  EXPECT_EQ(f.series->GetEndTime(), At(kDay1, 10, 0, 0));
}

TEST(ChartSeriesData, MergeAppendsABlockAfterThePointsHeld) {
  SeriesFixture f;
  f.Price().AddAccumulator(kRenderer, 4, 60);
  // Merge takes the times, one value vector per field and the field count, and returns how many
  // points it took, here all three.
  EXPECT_EQ(f.series->Merge({At(kDay1, 10, 0, 0), At(kDay1, 10, 0, 0), At(kDay1, 10, 1, 0)},
                            {{5, 9, 4}, {0, 0, 7}}, 2),
            3u);
  EXPECT_EQ(f.series->GetPointCount(), 3u);
  // Zero volumes are stored as values even though the field treats zero as missing.
  EXPECT_EQ(f.Volume().GetValues(), (std::vector<float>{0, 0, 7}));
  const auto& bars = f.Price().GetAccumulator(kRenderer)->GetPriceBars();
  ASSERT_EQ(bars.size(), 2u);
  // The two 10:00 rows have prices 5 and then 9, so the bar's high and close are both 9.
  EXPECT_EQ(bars[0].high, 9);
  EXPECT_EQ(bars[0].close, 9);
  // The days reached the time axis.
  EXPECT_EQ(f.chart->GetTimeAxis().GetDays().size(), 1u);
}

TEST(ChartSeriesData, MergeFillsInBeforeLivePointsWithoutDuplicating) {
  SeriesFixture f;
  f.Volume().AddAccumulator(kRenderer, 5, 60);
  f.series->AppendPoint(At(kDay1, 10, 5, 0), {10, 3});
  f.series->AppendPoint(At(kDay1, 10, 6, 0), {11, 4});
  // History up to and past the live points: only what lies before them is taken.
  const size_t taken = f.series->Merge(
      {At(kDay1, 10, 3, 0), At(kDay1, 10, 4, 0), At(kDay1, 10, 5, 0), At(kDay1, 10, 7, 0)},
      {{8, 9, 10, 12}, {1, 2, 3, 5}}, 2);
  // Only 10:03 and 10:04 come before the first live point at 10:05, so two points are taken; the
  // history's 10:05 would duplicate a live point, and its 10:07 lies after them.
  EXPECT_EQ(taken, 2u);
  EXPECT_EQ(f.series->GetTimes(),
            (std::vector<uint32_t>{At(kDay1, 10, 3, 0), At(kDay1, 10, 4, 0), At(kDay1, 10, 5, 0), At(kDay1, 10, 6, 0)}));
  EXPECT_EQ(f.Price().GetValues(), (std::vector<float>{8, 9, 10, 11}));
  EXPECT_EQ(f.Volume().GetValues(), (std::vector<float>{1, 2, 3, 4}));
  // Four points, each in a minute of its own, make four volume bars, so the accumulator was
  // rebuilt over the merged points rather than kept at the two live bars.
  EXPECT_EQ(f.Volume().GetAccumulator(kRenderer)->GetBarCount(), 4u);  // rebuilt
}

TEST(ChartSeriesData, MergeThatCannotFitChangesNothing) {
  SeriesFixture f;
  f.series->AppendPoint(At(kDay1, 10, 5, 0), {10, 3});
  f.series->AppendPoint(At(kDay1, 10, 6, 0), {11, 3});
  struct Case { const char* what; std::vector<uint32_t> times; std::vector<std::vector<float>> values; int fields; };
  // Each case fails one check: an empty block, a field count that differs from the series', a
  // missing value vector, a short vector, times out of order, or no time before the live points.
  const Case cases[] = {
      {"empty block", {}, {{}, {}}, 2},
      {"field count", {At(kDay1, 10, 0, 0)}, {{1}, {1}}, 3},
      {"one vector short", {At(kDay1, 10, 0, 0)}, {{1}}, 2},
      {"values short", {At(kDay1, 10, 0, 0), At(kDay1, 10, 1, 0)}, {{1, 2}, {1}}, 2},
      {"times out of order", {At(kDay1, 10, 1, 0), At(kDay1, 10, 0, 0)}, {{1, 2}, {1, 2}}, 2},
      {"nothing before the live points", {At(kDay1, 10, 5, 0), At(kDay1, 10, 7, 0)}, {{1, 2}, {1, 2}}, 2},
  };
  // Every case must take nothing and leave the series' points, values and time-axis days as they
  // were.
  for (const auto& c : cases) {
    EXPECT_EQ(f.series->Merge(c.times, c.values, c.fields), 0u) << c.what;
    EXPECT_EQ(f.series->GetPointCount(), 2u) << c.what;
    EXPECT_EQ(f.Price().GetValues().size(), 2u) << c.what;
    EXPECT_EQ(f.chart->GetTimeAxis().GetDays().size(), 0u) << c.what;  // AppendPoint of the series alone adds none
  }
}

TEST(ChartSeriesData, ValuesThatAreNoFiniteNumbersAreRefused) {
  SeriesFixture f;
  const float bad[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN()};
  for (float value : bad) {
    EXPECT_EQ(f.series->AppendPoint(At(kDay1, 10, 0, 0), {value, 1}), 0u) << value;
    // The block's prices 5 and 6 are fine, and one bad volume anywhere in it is enough to refuse
    // the whole block.
    EXPECT_EQ(f.series->Merge({At(kDay1, 10, 0, 0), At(kDay1, 10, 1, 0)}, {{5, 6}, {1, value}}, 2), 0u) << value;
  }
  EXPECT_EQ(f.series->GetPointCount(), 0u);
}

TEST(ChartSeriesData, HugeVolumesSumWithoutOverflow) {
  SeriesFixture f;
  f.Volume().AddAccumulator(kRenderer, 5, 60);
  // All ten trades fall within the 10:00 minute, so they make a single volume bar.
  for (int i = 0; i < 10; ++i) f.series->AppendPoint(At(kDay1, 10, 0, i), {1, 3e38f});
  const auto& bars = f.Volume().GetAccumulator(kRenderer)->GetVolumeBars();
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].sum, 10 * static_cast<int64_t>(1e15f));  // each capped, the sum exact
}

namespace {

// Every bar of a field's accumulator, price or volume, as one comparable list.
std::vector<std::vector<double>> Bars(const CChartSeriesField& field) {
  // Price bars flatten to start, open, high, low and close, and volume bars to start and sum; a
  // field without an accumulator for the renderer gives an empty list.
  std::vector<std::vector<double>> bars;
  const CChartFieldAccumulator* accumulator = field.GetAccumulator(kRenderer);
  if (accumulator == nullptr) return bars;
  for (const CChartPriceBar& bar : accumulator->GetPriceBars())
    bars.push_back({static_cast<double>(bar.start), bar.open, bar.high, bar.low, bar.close});
  for (const CChartVolumeBar& bar : accumulator->GetVolumeBars())
    bars.push_back({static_cast<double>(bar.start), static_cast<double>(bar.sum)});
  return bars;
}

struct FoldCase {
  const char* what;
  bool zeroMeansMissing;
  std::vector<std::pair<uint32_t, std::vector<float>>> points;  // time, price and volume
};

}  // namespace

TEST(ChartSeriesData, ClosedBarsFoldToAFewPointsThatRebuildTheSameBars) {
  std::vector<std::pair<uint32_t, std::vector<float>>> busy;
  for (int i = 0; i < 300; ++i) {
    const float price = 100.0f + static_cast<float>((i * 37) % 23) * 0.25f;
    // Two points per second from 10:00:00 to 10:02:29, with prices between 100 and 105.5 in steps
    // of 0.25; every 11th price and every 7th volume is zero, so both fields have gaps.
    busy.push_back({At(kDay1, 10, 0, 0) + static_cast<uint32_t>(i / 2), {i % 11 == 0 ? 0.0f : price,
                                                                          i % 7 == 0 ? 0.0f : float(1 + i % 9)}});
  }
  const FoldCase cases[] = {
      {"busy minutes, zeros missing", true, busy},
      {"busy minutes, zeros counted", false, busy},
      {"one and two points a bar", true,
       {{At(kDay1, 10, 0, 1), {5, 1}}, {At(kDay1, 10, 1, 1), {6, 2}}, {At(kDay1, 10, 1, 9), {4, 3}},
        {At(kDay1, 10, 2, 0), {7, 1}}}},
      {"volumes beyond a float's whole numbers, clamped and cancelling", true,
       {{At(kDay1, 10, 0, 1), {5, 16777216.0f}}, {At(kDay1, 10, 0, 2), {5, 3e15f}}, {At(kDay1, 10, 0, 3), {6, 0.5f}},
        {At(kDay1, 10, 0, 4), {7, 1}}, {At(kDay1, 10, 0, 5), {7, 33554432.0f}}, {At(kDay1, 10, 1, 0), {5, 5}},
        {At(kDay1, 10, 1, 1), {0, -5}},
        {At(kDay1, 10, 1, 2), {6, 0}}, {At(kDay1, 10, 2, 0), {7, 1}}}},
      {"a bar of prices alone and one of volumes alone", true,
       {{At(kDay1, 10, 0, 1), {5, 0}}, {At(kDay1, 10, 0, 2), {3, 0}}, {At(kDay1, 10, 0, 3), {4, 0}},
        {At(kDay1, 10, 1, 1), {0, 2}}, {At(kDay1, 10, 1, 2), {0, 3}}, {At(kDay1, 10, 1, 3), {0, 4}},
        {At(kDay1, 10, 2, 0), {7, 1}}}},
  };
  for (const FoldCase& c : cases) {
    SeriesFixture f;
    // Each case builds its own series T, whose fields P and V take the case's zero-missing flag,
    // instead of the fixture's S.
    CChartSeriesData series(f.chart.get(), L"T", L"T");
    series.AddField(std::make_unique<CChartSeriesField>(&series, L"P", L"P", c.zeroMeansMissing));
    series.AddField(std::make_unique<CChartSeriesField>(&series, L"V", L"V", c.zeroMeansMissing));
    series.GetField(0)->AddAccumulator(kRenderer, 4, 60);
    series.GetField(1)->AddAccumulator(kRenderer, 5, 60);
    // ASSERT_GT makes sure every point was taken, so the bars compared later come from the full
    // input.
    for (const auto& [time, values] : c.points) ASSERT_GT(series.AppendPoint(time, values), 0u) << c.what;
    const auto prices = Bars(*series.GetField(0));
    const auto volumes = Bars(*series.GetField(1));
    const std::vector<uint32_t> before = series.GetTimes();

    // Every bar but the last is closed.
    const uint32_t last = c.points.back().first - c.points.back().first % 60;
    // FoldBars(from, before, period) thins the bars that start in [from, before) and returns how
    // many points it removed.
    const size_t removed = series.FoldBars(0, last, 60);
    EXPECT_EQ(series.GetPointCount(), before.size() - removed) << c.what;
    // At most four points a closed bar; the open one keeps all of its own.
    std::set<uint32_t> closed;
    size_t open = 0;
    for (const auto& [time, values] : c.points) {
      // Closed bars are counted by their distinct minute starts, and each point at or after the
      // last start counts toward the open bar.
      if (time < last) closed.insert(time - time % 60);
      if (time >= last) ++open;
    }
    EXPECT_LE(series.GetPointCount(), 4 * closed.size() + open) << c.what;
    EXPECT_LE(series.GetPointCount(), before.size()) << c.what;
    EXPECT_TRUE(std::is_sorted(series.GetTimes().begin(), series.GetTimes().end())) << c.what;
    // The first and last times survive, so the series still spans the same time.
    EXPECT_EQ(series.GetTimes().front(), before.front()) << c.what;
    EXPECT_EQ(series.GetTimes().back(), before.back()) << c.what;
    EXPECT_EQ(series.GetField(0)->GetValues().size(), series.GetPointCount()) << c.what;
    EXPECT_EQ(series.GetField(1)->GetValues().size(), series.GetPointCount()) << c.what;
    // Rebuilt from the folded points, as a merge rebuilds them, the bars are the same.
    for (int i = 0; i < 2; ++i) series.GetField(i)->RebuildAccumulators();
    EXPECT_EQ(Bars(*series.GetField(0)), prices) << c.what;
    EXPECT_EQ(Bars(*series.GetField(1)), volumes) << c.what;
    // Folded again, nothing changes.
    EXPECT_EQ(series.FoldBars(0, last, 60), 0u) << c.what;
  }
}

TEST(ChartSeriesData, OnlyASeriesDrawnAsBarsOfThePeriodIsFolded) {
  const auto fill = [](CChartSeriesData& series) {
    for (int i = 0; i < 10; ++i) series.AppendPoint(At(kDay1, 10, 0, i), {float(100 + i), 1});
    series.AppendPoint(At(kDay1, 10, 1, 0), {100, 1});
  };
  {
    SeriesFixture f;  // no accumulators: the points are what a line draws
    fill(*f.series);
    // With no accumulator, nothing is folded.
    EXPECT_EQ(f.series->FoldBars(0, At(kDay1, 10, 1, 0), 60), 0u);
    f.Price().AddAccumulator(kRenderer, 4, 60);  // the volume still has none
    // The price field has minute bars now, but the volume field has none, so still nothing is
    // folded.
    EXPECT_EQ(f.series->FoldBars(0, At(kDay1, 10, 1, 0), 60), 0u);
    f.Volume().AddAccumulator(kRenderer, 5, 300);  // bars of another period
    // Volume bars of 300 seconds do not match the 60-second fold period, so still nothing is
    // folded.
    EXPECT_EQ(f.series->FoldBars(0, At(kDay1, 10, 1, 0), 60), 0u);
    EXPECT_EQ(f.series->GetPointCount(), 11u);
  }
  {
    SeriesFixture f;
    f.Price().AddAccumulator(kRenderer, 4, 60);
    f.Volume().AddAccumulator(kRenderer, 5, 60);
    fill(*f.series);
    // Only [from, before) is folded: here nothing before 10:00, then the minute.
    EXPECT_EQ(f.series->FoldBars(At(kDay1, 9, 0, 0), At(kDay1, 10, 0, 0), 60), 0u);
    // Ten trades at 10:00:00 to 10:00:09, prices 100 to 109 and volumes of 1, fold to four points.
    // Their prices 100, 109, 100, 109 are the open, high, low and close in that order, and the
    // volume sum 10 sits on the first point with zeros after it. With the 10:01 trade kept, 11 − 6
    // = 5 points remain.
    EXPECT_EQ(f.series->FoldBars(At(kDay1, 10, 0, 0), At(kDay1, 10, 1, 0), 60), 6u);
    EXPECT_EQ(f.Price().GetValues(), (std::vector<float>{100, 109, 100, 109, 100}));
    EXPECT_EQ(f.Volume().GetValues(), (std::vector<float>{10, 0, 0, 0, 1}));
    // Folded points make minute bars only: five-minute bars would take them
    // for trades.
    for (CChartSeriesField* field : {&f.Price(), &f.Volume()}) {
      const CChartFieldAccumulator& minutes = *field->GetAccumulator(kRenderer);
      const int style = minutes.GetKind();
      field->RemoveAccumulator(kRenderer);
      field->AddAccumulator(kRenderer, style, 300);
    }
    // With five-minute accumulators on both fields, nothing is folded and the five points stay.
    EXPECT_EQ(f.series->FoldBars(At(kDay1, 10, 0, 0), At(kDay1, 10, 5, 0), 300), 0u);
    EXPECT_EQ(f.series->GetPointCount(), 5u);
  }
}
