// Row updates applied through the data source: a table of 12 columns whose
// prices change and whose stream also brings new keys, at 1,000 to 1,000,000
// rows. Once with no view attached, once with one view sorted by the bid
// (which nearly every update moves) and filtered on the trade board, as a
// quotes screen has it. Reports updates per second, heap allocations per
// update and heap bytes per row.
//
// Every new key of the stream is new to the table: after each pass over the
// stream, with the clock stopped, the oldest rows are deleted (as many as
// the pass brought) and the stream is keyed afresh over the rows now held,
// so the table keeps its size and a new key is never an update in disguise.

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/QuotesView.h"
#include "foundation/Value.h"
#include "tabledb/DataSource.h"

// Every heap allocation of the program passes here and is counted.
std::atomic<uint64_t> g_allocations{0};

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A sanitizer's allocator owns malloc and free: a malloc of our own would hand
// its free blocks it never made. Its hook sees every allocation instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
namespace {
const int g_hooked = __sanitizer_install_malloc_and_free_hooks(
    [](const volatile void*, size_t) { g_allocations.fetch_add(1, std::memory_order_relaxed); },
    [](const volatile void*) {});
}  // namespace
#else
extern "C" void* __libc_malloc(size_t size);
extern "C" void* malloc(size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
#endif

namespace {

using KvDb2::CColumn;
using KvDb2::CRow;
using KvDb2::CTable;

constexpr uint32_t kLongestPass = 4096;

class CBenchDataSource : public KvDb2::CDataSource {
 public:
  CBenchDataSource() : CDataSource(nullptr) {}
  bool Open() override { return true; }
  bool Close() override { return RemoveAllTables(); }
  bool ClearTable(CTable& table) override { return ApplyClear(table); }
  bool InsertRow(CTable&, const CRow&) override { return false; }
  bool UpdateRow(CTable&, const CRow&) override { return false; }
  bool DeleteRow(CTable&, const CRow&) override { return false; }
};

std::vector<CColumn> QuoteColumns() {
  const struct {
    uint32_t type;
    const char* acronym;
  } fields[] = {{19, "KEY"},     {8, "I_NAME"},  {8, "TRADEBOARD"}, {5, "I_BID"},
                {5, "I_ASK"},    {5, "I_LAST"},  {5, "I_OPEN"},     {5, "I_CLOSE"},
                {3, "I_VOLUME"}, {3, "I_QTY"},   {7, "I_TIME"},     {19, "I_TXID"}};
  std::vector<CColumn> columns;
  for (uint32_t i = 0; i < 12; ++i)
    columns.emplace_back(i, fields[i].acronym, fields[i].type, fields[i].acronym, 0, "", 0, true, 10,
                         false, false);
  return columns;
}

// One security in four trades on a board the quotes screen filters out.
const char* BoardOf(uint32_t key) { return key % 4 == 0 ? "SMAL" : "TQBR"; }

CRow FullRow(uint32_t key, std::mt19937& random) {
  std::uniform_real_distribution<double> price(50.0, 150.0);
  CRow row(12);
  const std::string name = "SEC" + std::to_string(key);
  row.SetField(0, CValue(key));
  row.SetField(1, CValue(name.c_str()));
  row.SetField(2, CValue(BoardOf(key)));
  for (size_t i = 3; i <= 7; ++i) row.SetField(i, CValue(price(random)));
  row.SetField(8, CValue(static_cast<int>(random() % 100000)));
  row.SetField(9, CValue(static_cast<int>(random() % 1000)));
  row.SetField(10, CValue(40000.5));
  row.SetField(11, CValue(key));
  return row;
}

// What the server sends most: a key, two or three prices, a volume. One
// message in eight names a key the table does not hold yet. Keys are set
// per pass by KeyPass.
struct CStreamUpdate {
  CRow row;
  bool isNew;
  uint32_t offset;  // an update's key, counted from the oldest row held
};

std::vector<CStreamUpdate> UpdateStream(uint32_t rows, std::mt19937& random) {
  std::uniform_real_distribution<double> price(50.0, 150.0);
  std::vector<CStreamUpdate> stream;
  const uint32_t length = std::min(kLongestPass, rows);
  for (uint32_t i = 0; i < length; ++i) {
    if (i % 8 == 7) {
      stream.push_back({FullRow(0, random), true, 0});
      continue;
    }
    CRow row(12);
    row.SetField(3, CValue(price(random)));
    row.SetField(4, CValue(price(random)));
    if (i % 2 == 0) row.SetField(5, CValue(price(random)));
    row.SetField(8, CValue(static_cast<int>(random() % 100000)));
    row.SetField(11, CValue(i));
    stream.push_back({std::move(row), false, static_cast<uint32_t>(random() % rows)});
  }
  return stream;
}

// The table holds keys [oldest, next); the pass's new keys follow on from next.
void KeyPass(std::vector<CStreamUpdate>& stream, uint32_t oldest, uint32_t& next) {
  for (CStreamUpdate& update : stream) {
    const uint32_t key = update.isNew ? next++ : oldest + update.offset;
    update.row.SetField(0, CValue(key));
    if (!update.isNew) continue;
    const std::string name = "SEC" + std::to_string(key);
    update.row.SetField(1, CValue(name.c_str()));
    update.row.SetField(2, CValue(BoardOf(key)));
  }
}

void ApplyRowUpdates(benchmark::State& state, bool withView) {
  CValue::CreateStringPool();
  const auto rows = static_cast<uint32_t>(state.range(0));
  std::mt19937 random(12345);
  CBenchDataSource source;
  CTable* table = source.CreateTable("QUOTES", QuoteColumns(), false, false, true);
  table->Open();

  const size_t heapBefore = mallinfo2().uordblks;
  for (uint32_t key = 0; key < rows; ++key) source.ApplyInsert(*table, FullRow(key, random), false, true);
  const size_t heapAfter = mallinfo2().uordblks;
  const double bytesPerRow = static_cast<double>(heapAfter - heapBefore) / rows;

  Bench::CCountingScreen screen;
  std::unique_ptr<KvDb2::CTableRepresentation> view;
  double viewBytesPerRow = 0;
  if (withView) {
    const size_t viewBefore = mallinfo2().uordblks;
    view = Bench::QuotesView(&source, screen);
    viewBytesPerRow = static_cast<double>(mallinfo2().uordblks - viewBefore) / rows;
  }

  std::vector<CStreamUpdate> stream = UpdateStream(rows, random);
  uint32_t oldest = 0;
  uint32_t next = rows;
  KeyPass(stream, oldest, next);
  size_t at = 0;
  // The rows the pass added replace as many of the oldest. New keys of a
  // pass cut short are given out again, so the keys held stay contiguous.
  const auto nextPass = [&] {
    for (size_t i = at; i < stream.size(); ++i) next -= stream[i].isNew ? 1 : 0;
    const uint32_t added = next - (oldest + rows);
    CRow gone(1);
    for (uint32_t k = 0; k < added; ++k) {
      gone.SetField(0, CValue(oldest++));
      source.ApplyDelete(*table, gone, false, true);
    }
    KeyPass(stream, oldest, next);
    at = 0;
  };
  uint64_t uncounted = 0;  // allocations of the work done with the clock stopped
  const uint64_t allocationsBefore = g_allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(source.ApplyWrite(*table, stream[at].row, false, false));
    if (++at < stream.size()) continue;
    state.PauseTiming();
    const uint64_t pauseStart = g_allocations.load();
    nextPass();
    uncounted += g_allocations.load() - pauseStart;
    state.ResumeTiming();
  }
  const uint64_t allocations = g_allocations.load() - allocationsBefore - uncounted;

  // One more pass, untimed, counting the allocations of updates to stored
  // rows apart from those of rows the stream adds.
  uint64_t updateAllocations = 0;
  uint64_t updates = 0;
  nextPass();
  for (size_t i = 0; i < stream.size(); ++i) {
    const uint64_t before = g_allocations.load();
    source.ApplyWrite(*table, stream[i].row, false, false);
    if (!stream[i].isNew) {
      updateAllocations += g_allocations.load() - before;
      ++updates;
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["updates_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["allocations_per_update"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["allocations_per_stored_row_update"] =
      updates == 0 ? 0.0 : static_cast<double>(updateAllocations) / static_cast<double>(updates);
  state.counters["bytes_per_row"] = bytesPerRow;
  state.counters["rows"] = static_cast<double>(table->GetRowCount());
  if (view) {
    state.counters["view_rows"] = view->GetRowCount();
    state.counters["view_bytes_per_row"] = viewBytesPerRow;
  }
}

void BM_ApplyRowUpdates(benchmark::State& state) { ApplyRowUpdates(state, false); }
void BM_ApplyRowUpdatesSortedFilteredView(benchmark::State& state) { ApplyRowUpdates(state, true); }

}  // namespace

BENCHMARK(BM_ApplyRowUpdates)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(BM_ApplyRowUpdatesSortedFilteredView)->RangeMultiplier(10)->Range(1000, 1000000);
