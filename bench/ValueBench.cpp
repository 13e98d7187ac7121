// Field values are made and dropped for every row the server sends: the cost
// of a pooled text against the plain heap, and of the display text forms.

#include <cstdlib>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "foundation/Value.h"

// Each round builds a text value from the same string and destroys it when the loop body ends, so
// one iteration times both the making and the dropping. The sizes 8, 60 and 2000 characters match
// the heap run below, so the two compare size by size.
static void TextValueMakeAndDrop(benchmark::State& state) {
  const std::string text(static_cast<size_t>(state.range(0)), 'x');
  for (auto _ : state) {
    CValue value(text.c_str(), static_cast<int32_t>(text.size()), true);
    benchmark::DoNotOptimize(value.GetData());
  }
}
BENCHMARK(TextValueMakeAndDrop)->Arg(8)->Arg(60)->Arg(2000);

// Baseline for the run above: a malloc of the length plus one for the terminator, a copy including
// that terminator, then a free, each round.
static void HeapTextMakeAndDrop(benchmark::State& state) {
  const std::string text(static_cast<size_t>(state.range(0)), 'x');
  for (auto _ : state) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    benchmark::DoNotOptimize(copy);
    std::free(copy);
  }
}
BENCHMARK(HeapTextMakeAndDrop)->Arg(8)->Arg(60)->Arg(2000);

static void RowOfTwentyFieldsCopy(benchmark::State& state) {
  std::vector<CValue> row;
  // Odd positions get the text "SBER" and even ones a double (0, 2.5, 5, ...), so the row holds
  // ten texts and ten numbers.
  for (int i = 0; i < 20; ++i) row.push_back(i % 2 ? CValue("SBER") : CValue(i * 1.25));
  for (auto _ : state) {
    // The vector copy constructs all 20 values, and they are destroyed at the end of each round,
    // so this times a whole row's copy and release.
    std::vector<CValue> copy = row;
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(RowOfTwentyFieldsCopy);

static void DoubleText(benchmark::State& state) {
  const CValue value(123456.789);
  for (auto _ : state) benchmark::DoNotOptimize(value.ToText());
}
BENCHMARK(DoubleText);

// Formats the same number as DoubleText, so the gap between the two results is what grouping adds.
static void DoubleGroupedText(benchmark::State& state) {
  const CValue value(123456.789);
  for (auto _ : state) benchmark::DoNotOptimize(value.ToGroupedText());
}
BENCHMARK(DoubleGroupedText);
