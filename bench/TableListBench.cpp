// The data-bound list's cost against its row count: a repaint of the visible
// page and 1,000 updates of random rows, over 1,000 and 1,000,000 rows.
// Headless through a window that only counts, and on screen through the grid
// when there is a display (run under xvfb-run for the second half).

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "app/tables/ColourRules.h"
#include "app/tables/DataListCtrl.h"
#include "app/tables/DataListGrid.h"
#include "tabledb/DataSource.h"
#include "tabledb/Table.h"
#include "tabledb/TableRepresentation.h"

namespace {

class CBenchSource : public KvDb2::CDataSource {
 public:
  CBenchSource() : CDataSource(nullptr) {}
  ~CBenchSource() override { RemoveAllTables(); }
  bool Open() override { return true; }
  bool Close() override { return true; }
  bool ClearTable(KvDb2::CTable&) override { return true; }
  bool InsertRow(KvDb2::CTable&, const KvDb2::CRow&) override { return true; }
  bool UpdateRow(KvDb2::CTable&, const KvDb2::CRow&) override { return true; }
  bool DeleteRow(KvDb2::CTable&, const KvDb2::CRow&) override { return true; }
};

class CCountingSink : public IListSink {
 public:
  uint32_t GetItemCount() const override { return count; }
  void SetItemCount(uint32_t value, uint32_t) override { count = value; }
  int32_t GetTopIndex() const override { return top; }
  int32_t GetCountPerPage() const override { return kPage; }
  void InvalidateRow(int32_t) override { ++invalidated; }
  void InvalidateAll() override { ++invalidated; }
  void SetRedraw(bool) override {}
  void EnsureVisible(int32_t) override {}
  void SelectRow(int32_t row) override { selected = row; }
  int32_t GetSelectedRow() const override { return selected; }
  void SetColumns(const std::vector<CListColumn>& value) override { columns = static_cast<int32_t>(value.size()); }
  void SetHeaderImage(int32_t, int32_t) override {}
  int32_t GetAverageCharWidth() const override { return 6; }
  int32_t GetTextWidth(const std::wstring& text) const override { return static_cast<int32_t>(text.size()) * 7; }
  int32_t GetHeaderMarkWidth() const override { return 20; }

  static constexpr int32_t kPage = 20;
  uint32_t count = 0;
  int32_t top = 0;
  int32_t selected = -1;
  int32_t columns = 0;
  uint64_t invalidated = 0;
};

KvDb2::CColumn Column(uint32_t id, uint32_t type, const char* acronym) {
  return KvDb2::CColumn(id, acronym, type, acronym, 0, acronym, 0, true, 8, false, false);
}

// A quotes-like table of n rows and a list over it, sorted by key.
class CListFixture {
 public:
  explicit CListFixture(uint32_t rows) {
    const std::vector<KvDb2::CColumn> columns = {
        Column(0, 19, "KEY"),   Column(1, 8, "I_NAME"), Column(2, 8, "TRADEBOARD"), Column(3, 5, "I_BID"),
        Column(4, 5, "I_ASK"),  Column(5, 5, "I_LAST"), Column(6, 3, "I_VOLUME"),   Column(7, 8, "I_TIME")};
    m_table = m_source.CreateTable("QUOTES", columns, false, false, true);
    m_table->Open();
    for (uint32_t key = 0; key < rows; ++key) m_source.ApplyInsert(*m_table, Row(key, 1), true, false);
    m_rows = rows;
  }
  ~CListFixture() { m_list.reset(); }

  void Bind(IListSink& sink) {
    m_list = std::make_unique<CDataListCtrl>();
    m_list->SetSink(&sink);
    auto view = std::make_unique<KvDb2::CTableRepresentation>(&m_source, "QUOTES", nullptr, nullptr);
    m_list->SetSource(CListViewSettings{}, std::move(view), std::make_unique<CPriceChangeHighlighter>());
  }
  KvDb2::CRow Row(uint32_t key, int32_t volume) const {
    KvDb2::CRow row(8);
    row.SetField(0, CValue(key));
    row.SetField(1, CValue("SBER"));
    row.SetField(2, CValue("EQBR"));
    row.SetField(3, CValue(100.0 + key % 100));
    row.SetField(4, CValue(101.0 + key % 100));
    row.SetField(5, CValue(100.5 + key % 100));
    row.SetField(6, CValue(volume));
    row.SetField(7, CValue("18:00:00"));
    return row;
  }
  // 1,000 updates of random rows: the volume changes.
  void Updates(std::mt19937& random) {
    for (int i = 0; i < 1000; ++i)
      m_source.ApplyUpdate(*m_table, Row(random() % m_rows, static_cast<int32_t>(random() % 1000)), false, true);
  }
  CDataListCtrl& List() { return *m_list; }
  uint32_t Rows() const { return m_rows; }

 private:
  CBenchSource m_source;
  KvDb2::CTable* m_table = nullptr;
  uint32_t m_rows = 0;
  std::unique_ptr<CDataListCtrl> m_list;
};

// What a paint asks of the list: every visible cell's text and colours.
void PaintPage(CDataListCtrl& list, int32_t top, int32_t rows, int32_t columns) {
  std::vector<CCellColours> colours;
  for (int32_t row = top; row < top + rows; ++row) {
    list.GetRowColours(row, columns, colours);
    for (int32_t column = 0; column < columns; ++column) benchmark::DoNotOptimize(list.GetCellText(row, column));
  }
}

void HeadlessRepaint(benchmark::State& state) {
  CListFixture fixture(static_cast<uint32_t>(state.range(0)));
  CCountingSink sink;
  fixture.Bind(sink);
  sink.top = static_cast<int32_t>(fixture.Rows() / 2);
  for (auto _ : state) PaintPage(fixture.List(), sink.top, CCountingSink::kPage, sink.columns);
}

void HeadlessUpdates(benchmark::State& state) {
  CListFixture fixture(static_cast<uint32_t>(state.range(0)));
  CCountingSink sink;
  fixture.Bind(sink);
  sink.top = static_cast<int32_t>(fixture.Rows() / 2);
  std::mt19937 random(7);
  for (auto _ : state) fixture.Updates(random);
}

// The same updates with the list's window gone: what the tables and the
// representation cost without the list.
void TableUpdates(benchmark::State& state) {
  CListFixture fixture(static_cast<uint32_t>(state.range(0)));
  CCountingSink sink;
  fixture.Bind(sink);
  fixture.List().SetSink(nullptr);
  std::mt19937 random(7);
  for (auto _ : state) fixture.Updates(random);
}

BENCHMARK(TableUpdates)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(HeadlessRepaint)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(HeadlessUpdates)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// On screen: the grid in a 480 x 320 frame, scrolled to the middle; each
// round repaints (or applies the updates) and flushes the paint.
void ScreenBench(benchmark::State& state, bool updates) {
  CListFixture fixture(static_cast<uint32_t>(state.range(0)));
  auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
  frame->SetClientSize(480, 320);
  // The list must exist before its window; the window binds it.
  CCountingSink placeholder;
  fixture.Bind(placeholder);
  auto* grid = new CDataListGrid(frame, fixture.List());
  grid->SetSize(0, 0, 480, 320);
  fixture.List().SetSink(grid);
  fixture.List().RebuildColumns();
  frame->Show();
  grid->MakeCellVisible(static_cast<int>(fixture.Rows() / 2), 0);
  grid->Update();
  // GTK paints from its frame clock: a round ends once the paint came.
  int paints = 0;
  grid->GetGridWindow()->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
    ++paints;
    event.Skip();
  });
  const auto waitForPaint = [&] {
    const int before = paints;
    for (int spins = 0; spins < 100000 && paints == before; ++spins) wxYield();
  };
  std::mt19937 random(7);
  for (auto _ : state) {
    if (updates) {
      fixture.Updates(random);
      // Updates off the page repaint nothing; one row on it makes sure the
      // round ends with a paint, as it would on a live screen.
      grid->GetGridWindow()->Refresh(false, nullptr);
    } else {
      grid->GetGridWindow()->Refresh(false);
    }
    waitForPaint();
  }
  // The grid reads the list: it goes now, before the list does.
  fixture.List().SetSink(nullptr);
  grid->Destroy();
  frame->Destroy();
  wxTheApp->ProcessPendingEvents();
}

void ScreenRepaint(benchmark::State& state) { ScreenBench(state, false); }
void ScreenUpdates(benchmark::State& state) { ScreenBench(state, true); }

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const bool screen = std::getenv("DISPLAY") != nullptr;
  if (screen) {
    wxApp::SetInstance(new wxApp);
    wxEntryStart(argc, argv);
    wxTheApp->CallOnInit();
    benchmark::RegisterBenchmark("ScreenRepaint", ScreenRepaint)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ScreenUpdates", ScreenUpdates)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (screen) wxEntryCleanup();
  return 0;
}
