// Row updates applied through the data source: a table of 12 columns whose
// prices change and whose stream also brings new keys, at 1,000, 10,000 and
// 100,000 rows. Once with no view attached, once with one view sorted by the
// bid (which nearly every update moves) and filtered on the trade board, as a
// quotes screen has it. Reports updates per second and heap bytes per row.

#include <malloc.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/QuotesView.h"
#include "foundation/Value.h"
#include "tabledb/DataSource.h"

namespace {

using KvDb2::CColumn;
using KvDb2::CRow;
using KvDb2::CTable;

constexpr int kStream = 4096;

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

CRow FullRow(uint32_t key, std::mt19937& random) {
  std::uniform_real_distribution<double> price(50.0, 150.0);
  CRow row(12);
  const std::string name = "SEC" + std::to_string(key);
  row.SetField(0, CValue(key));
  row.SetField(1, CValue(name.c_str()));
  // One security in four trades on a board the quotes screen filters out.
  row.SetField(2, CValue(key % 4 == 0 ? "SMAL" : "TQBR"));
  for (size_t i = 3; i <= 7; ++i) row.SetField(i, CValue(price(random)));
  row.SetField(8, CValue(static_cast<int>(random() % 100000)));
  row.SetField(9, CValue(static_cast<int>(random() % 1000)));
  row.SetField(10, CValue(40000.5));
  row.SetField(11, CValue(key));
  return row;
}

// What the server sends most: a key, two or three prices, a volume. One
// message in eight names a key the table does not hold yet.
std::vector<CRow> UpdateStream(uint32_t rows, std::mt19937& random) {
  std::uniform_real_distribution<double> price(50.0, 150.0);
  std::vector<CRow> stream;
  uint32_t nextNewKey = rows;
  for (int i = 0; i < kStream; ++i) {
    if (i % 8 == 7) {
      stream.push_back(FullRow(nextNewKey++, random));
      continue;
    }
    CRow row(12);
    row.SetField(0, CValue(static_cast<uint32_t>(random() % rows)));
    row.SetField(3, CValue(price(random)));
    row.SetField(4, CValue(price(random)));
    if (i % 2 == 0) row.SetField(5, CValue(price(random)));
    row.SetField(8, CValue(static_cast<int>(random() % 100000)));
    row.SetField(11, CValue(static_cast<uint32_t>(i)));
    stream.push_back(std::move(row));
  }
  return stream;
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

  const std::vector<CRow> stream = UpdateStream(rows, random);
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(source.ApplyWrite(*table, stream[next], false, false));
    if (++next == stream.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["updates_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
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

BENCHMARK(BM_ApplyRowUpdates)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_ApplyRowUpdatesSortedFilteredView)->Arg(1000)->Arg(10000)->Arg(100000);
