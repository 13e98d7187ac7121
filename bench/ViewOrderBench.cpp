// What a sorted view's update costs at the least: one entry moved to its new
// place in the order. The view's own ordered entries alone (found by key,
// taken out and put back by the new bid, no table, filter or screen), beside
// the standard library's balanced tree doing nothing but the same move with
// its node reused. Same sizes and the same kind of bid stream as the table
// apply benchmark, whose view holds three rows in four.

#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "foundation/Value.h"
#include "tabledb/RepresentationEntries.h"

namespace {

constexpr size_t kStreamLength = 4096;

struct CMove {
  uint32_t key;
  double bid;
};

// Entries held for a table of `rows` rows, and a stream of new bids for
// random keys among them.
uint32_t EntriesFor(const benchmark::State& state) { return static_cast<uint32_t>(state.range(0) * 3 / 4); }

std::vector<CMove> MoveStream(uint32_t entries, std::mt19937& random) {
  std::uniform_real_distribution<double> price(50.0, 150.0);
  std::vector<CMove> stream(kStreamLength);
  for (CMove& move : stream) move = {static_cast<uint32_t>(random() % entries), price(random)};
  return stream;
}

void BM_ViewOrderMove(benchmark::State& state) {
  CValue::CreateStringPool();
  const uint32_t entries = EntriesFor(state);
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> price(50.0, 150.0);
  KvDb2::CRepresentationEntries order;
  order.Reset(true, VT_R8);
  for (uint32_t key = 0; key < entries; ++key) order.Insert(key, CValue(price(random)), 0);
  const std::vector<CMove> stream = MoveStream(entries, random);
  size_t at = 0;
  for (auto _ : state) {
    const CMove& move = stream[at];
    order.Prefetch(move.key, 0);
    benchmark::DoNotOptimize(order.Apply(move.key, 0, true, CValue(move.bid)));
    if (++at == stream.size()) at = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_StdSetMove(benchmark::State& state) {
  const uint32_t entries = EntriesFor(state);
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> price(50.0, 150.0);
  std::vector<double> bids(entries);
  std::set<std::pair<double, int64_t>> order;
  for (uint32_t key = 0; key < entries; ++key) {
    bids[key] = price(random);
    order.emplace(bids[key], key);
  }
  const std::vector<CMove> stream = MoveStream(entries, random);
  size_t at = 0;
  for (auto _ : state) {
    const CMove& move = stream[at];
    auto node = order.extract({bids[move.key], move.key});
    node.value().first = bids[move.key] = move.bid;
    benchmark::DoNotOptimize(order.insert(std::move(node)).position);
    if (++at == stream.size()) at = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_ViewOrderMove)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(BM_StdSetMove)->RangeMultiplier(10)->Range(1000, 1000000);
