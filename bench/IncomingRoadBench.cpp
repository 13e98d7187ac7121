// The whole incoming road in one process: a peer on loopback streams a
// snapshot of a 10,000-row, 12-column table and then updates of it,
// compressed as a server sends them; the client's thread reads them, the
// queue (limit 16) hands them over, and the controller writes them into the
// table with a sorted, filtered view attached. Beside it, in the same run, the
// two stages alone: the message reader over the same compressed updates, and
// the table apply of the same updates (the rows applied through the data
// source, and the messages dispatched by the controller on one thread).
// Reports messages per second (real time), and heap bytes per stored row
// (with the view's entry) as the growth from a 5,000-row to a 10,000-row
// snapshot, so that what the road holds whatever the rows (buffers, the
// inflater, pooled message shells) does not count as the rows'. The whole
// road runs once more through the terminal's own controller.

#include <malloc.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/MemoryStream.h"
#include "bench/QuotesView.h"
#include "comm/Message.h"
#include "comm/MessageReader.h"
#include "controller/AppController.h"
#include "controller/BaseController.h"
#include "controller/ControllerClient.h"
#include "controller/ControllerDataSource.h"
#include "platform/ModuleFile.h"
#include "platform/Utf8.h"
#include "tabledb/Table.h"
#include "tests/peer/LoopbackPeer.h"

namespace {

constexpr uint32_t kRows = 10000;
constexpr int kUpdates = 20000;
constexpr int kChunkRows = 100;

const char kCatalog[] = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="000001.00" name="Bench">
 <acronyms>
  <KEY fieldtype="9"/><I_NAME fieldtype="2"/><TRADEBOARD fieldtype="2"/><I_BID fieldtype="11"/>
  <I_ASK fieldtype="11"/><I_LAST fieldtype="11"/><I_OPEN fieldtype="11"/><I_CLOSE fieldtype="11"/>
  <I_VOLUME fieldtype="9"/><I_QTY fieldtype="9"/><I_TIME fieldtype="16"/><I_TXID fieldtype="10"/>
 </acronyms>
 <tables>
  <QUOTES type="4"><struct>
   <KEY num="0"/><I_NAME num="1"/><TRADEBOARD num="2"/><I_BID num="3"/><I_ASK num="4"/><I_LAST num="5"/>
   <I_OPEN num="6"/><I_CLOSE num="7"/><I_VOLUME num="8"/><I_QTY num="9"/><I_TIME num="10"/><I_TXID num="11"/>
  </struct></QUOTES>
 </tables>
</catalog>
)";

std::string Price(std::mt19937& random) {
  std::uniform_int_distribution<int> cents(5000, 15000);
  const int value = cents(random);
  return std::to_string(value / 100) + "." + std::to_string(value % 100);
}

// The snapshot: chunks of 100 full rows, then the message that completes it.
std::string Snapshot(std::mt19937& random, uint32_t rows = kRows) {
  std::string bytes;
  for (uint32_t key = 0; key < rows; ++key) {
    if (key % kChunkRows == 0) bytes += "\x1C" "201\x1D" "QUOTES";
    bytes += std::string("\x1D\x1E" "0\x1F") + std::to_string(key) + "\x1E" "1\x1F" "SEC" + std::to_string(key);
    bytes += std::string("\x1E" "2\x1F") + (key % 4 == 0 ? "SMAL" : "TQBR");
    for (int field = 3; field <= 7; ++field) bytes += std::string("\x1E") + std::to_string(field) + "\x1F" + Price(random);
    bytes += std::string("\x1E" "8\x1F") + std::to_string(random() % 100000) + "\x1E" "9\x1F" + std::to_string(random() % 1000);
    bytes += std::string("\x1E" "10\x1F" "12.03.2026\x1E" "11\x1F") + std::to_string(key);
    if (key % kChunkRows == kChunkRows - 1) bytes += "\x1C";
  }
  return bytes + "\x1C" "201\x1D" "QUOTES\x1C";
}

// What the server sends most: a key, two or three prices, a volume.
std::string Updates(std::mt19937& random) {
  std::string bytes;
  for (int i = 0; i < kUpdates; ++i) {
    bytes += std::string("\x1C" "3\x1D" "QUOTES\x1D\x1E" "0\x1F") + std::to_string(random() % kRows);
    bytes += std::string("\x1E" "3\x1F") + Price(random) + "\x1E" "4\x1F" + Price(random);
    if (i % 2 == 0) bytes += std::string("\x1E" "5\x1F") + Price(random);
    bytes += std::string("\x1E" "8\x1F") + std::to_string(random() % 100000) + "\x1E" "11\x1F" + std::to_string(i) + "\x1C";
  }
  return bytes;
}

// Marks the end of a batch: the controller keeps the text of status 52.
std::string EndMark(int batch) { return std::string("\x1C" "200\x1D" "52\x1D") + std::to_string(batch) + "\x1D" "end\x1C"; }
std::wstring EndText(int batch) { return L"end " + std::to_wstring(batch); }

class CBenchController : public CBaseController {
 public:
  CBenchController() {
    SetMaxQueueLength(16);
    Start();
  }
  ~CBenchController() override { Stop(); }
  bool Connect() override { return GetClient()->Connect(m_server, nullptr); }
  KvComm2::CServerSettings m_server;

 protected:
  void LoadCatalog() override { GetCatalog().LoadFile(kCatalog, sizeof kCatalog - 1); }
};

using Bench::CCountingScreen;

std::unique_ptr<KvDb2::CTableRepresentation> QuotesView(CBaseController& controller, CCountingScreen& screen) {
  return Bench::QuotesView(controller.GetDataSource(), screen);
}

// Drains as the main frame's timer does until the batch's end mark is in.
void DrainUntil(CBaseController& controller, const std::wstring& endText) {
  while (controller.GetServerTime() != endText) {
    controller.GetQueueEvent().Wait(10);
    controller.ProcessEvents(50);
  }
}

std::vector<CMessage*> Parse(const std::string& bytes) {
  std::vector<CMessage*> messages;
  for (size_t start = 0; start < bytes.size();) {
    const size_t end = bytes.find('\x1C', start + 1);
    messages.push_back(CMessage::Create(bytes.data() + start, end - start + 1));
    start = end + 1;
  }
  return messages;
}

// Dispatches the messages one at a time, as they would come.
void Dispatch(CBaseController& controller, const std::string& bytes) {
  for (size_t start = 0; start < bytes.size();) {
    const size_t end = bytes.find('\x1C', start + 1);
    CMessage message(bytes.data() + start, end - start + 1);
    controller.OnMessage(message);
    start = end + 1;
  }
}

size_t Heap() { return mallinfo2().uordblks; }

void SetServer(CBenchController& controller, uint16_t port) {
  controller.m_server = {L"127.0.0.1", port, L"user", L"secret", L""};
}

// A program directory in /tmp while it lives.
class CBenchDirectory {
 public:
  CBenchDirectory() {
    char path[] = "/tmp/kv-bench-XXXXXX";
    if (mkdtemp(path) != nullptr) m_path = path;
    m_previous = Platform::SetModuleFileName(Platform::Utf8ToWide(m_path + "/bench"));
  }
  ~CBenchDirectory() {
    Platform::SetModuleFileName(m_previous);
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  std::string File(const char* name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
  std::optional<std::wstring> m_previous;
};

// The terminal's controller over the same table, its catalog file in a
// directory of its own: the log-in asks for the catalog before it subscribes,
// and the history loader, the order-book feed and the conditional
// subscriptions follow the rows as in the terminal.
class CAppBenchController : public CAppController {
 public:
  CAppBenchController() {
    std::ofstream(m_directory.File("zid_catalog.xml"), std::ios::binary) << kCatalog;
    Init();
  }

 private:
  CBenchDirectory m_directory;
};

void SetServer(CAppBenchController& controller, uint16_t port) {
  CConnectionSettings& connection = controller.GetConfig()->GetConnection();
  connection.m_address = L"127.0.0.1";
  connection.m_port = port;
  connection.m_user = L"user";
  connection.m_password = L"secret";
}

// A session over loopback: the peer answers the catalog query with the reply
// that the catalog is current, and the subscriptions with the snapshot.
template <typename Controller>
class CRoad {
 public:
  explicit CRoad(uint32_t rows) : m_snapshot(Snapshot(m_random, rows)), m_peer(Options(m_snapshot)) {
    SetServer(m_controller, m_peer.GetPort());
    m_view = QuotesView(m_controller, m_screen);
  }
  // Connects and drains until the snapshot is in; the heap's growth meanwhile.
  bool Open(size_t& growth) {
    const size_t before = Heap();
    if (!m_controller.Connect()) return false;
    DrainUntil(m_controller, EndText(0));
    growth = Heap() - before;
    return true;
  }

  std::mt19937 m_random{7};
  std::string m_snapshot;
  KvTest::CLoopbackPeer m_peer;
  Controller m_controller;
  CCountingScreen m_screen;
  std::unique_ptr<KvDb2::CTableRepresentation> m_view;

 private:
  static KvTest::PeerOptions Options(const std::string& snapshot) {
    KvTest::PeerOptions options;
    options.onFrame = [&snapshot](KvTest::CLoopbackPeer& peer, const std::string& frame) {
      if (frame.rfind("\x1C" "120\x1D" "CATALOG", 0) == 0) peer.SendFrames("\x1C" "220\x1D" "CATALOG\x1F" "0\x1C");
      if (frame == "\x1C" "100\x1D" "50\x1F" "00:00:00\x1C")
        peer.SendFrames(snapshot + "\x1C" "200\x1D" "50\x1F" "00:00:00\x1C" + EndMark(0));
    };
    return options;
  }
};

template <typename Controller>
size_t RoadGrowth(uint32_t rows) {
  CRoad<Controller> road(rows);
  size_t growth = 0;
  road.Open(growth);
  return growth;
}

size_t DirectGrowth(uint32_t rows) {
  std::mt19937 random(7);
  const std::string snapshot = Snapshot(random, rows);
  CBenchController controller;
  CCountingScreen screen;
  auto view = QuotesView(controller, screen);
  const size_t before = Heap();
  Dispatch(controller, snapshot);
  return Heap() - before;
}

double PerRow(size_t (*growth)(uint32_t)) {
  const size_t half = growth(kRows / 2);
  const size_t whole = growth(kRows);
  return (static_cast<double>(whole) - static_cast<double>(half)) / (kRows / 2);
}

void BM_Reader(benchmark::State& state) {
  std::mt19937 random(7);
  const std::string stream = Bench::kCompressionSwitch + Bench::SyncFlushBlocks(Updates(random));
  for (auto _ : state) {
    Bench::CMemoryStream source(stream);
    KvComm2::CMessageReader reader(&source, nullptr);
    for (int i = 0; i <= kUpdates; ++i) benchmark::DoNotOptimize(reader.GetMessage(nullptr)->GetType());
  }
  state.counters["messages_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kUpdates, benchmark::Counter::kIsRate);
}

// The rows of the updates, built once, applied through the data source.
void BM_TableApplyRows(benchmark::State& state) {
  std::mt19937 random(7);
  CBenchController controller;
  Dispatch(controller, Snapshot(random));
  KvDb2::CTable& table = controller.GetDataSource()->FindTable("QUOTES");
  CCountingScreen screen;
  auto view = QuotesView(controller, screen);

  // Rows as the controller's row grammar makes them from the messages.
  std::vector<KvDb2::CRow> rows;
  for (CMessage* message : Parse(Updates(random))) {
    KvDb2::CRow row(table);
    for (int i = 3; i < message->GetFieldCount() - 1; i += 2)
      controller.SetRowField(table, row, static_cast<size_t>(message->GetInt(i)), message->GetText(i + 1));
    rows.push_back(std::move(row));
    message->Release();
  }
  for (auto _ : state) {
    for (const KvDb2::CRow& row : rows) controller.GetDataSource()->WriteRowUpdateFirst(table, row);
  }
  state.counters["messages_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kUpdates, benchmark::Counter::kIsRate);
}

// The parsed messages dispatched by the controller: row grammar and apply.
void BM_TableApplyMessages(benchmark::State& state) {
  std::mt19937 random(7);
  CBenchController controller;
  Dispatch(controller, Snapshot(random));
  CCountingScreen screen;
  auto view = QuotesView(controller, screen);
  const std::vector<CMessage*> messages = Parse(Updates(random));
  for (auto _ : state) {
    for (CMessage* message : messages) controller.OnMessage(*message);
  }
  for (CMessage* message : messages) message->Release();
  state.counters["messages_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kUpdates, benchmark::Counter::kIsRate);
  state.counters["bytes_per_row_with_view"] = PerRow(DirectGrowth);
}

template <typename Controller>
void WholeRoad(benchmark::State& state) {
  CRoad<Controller> road(kRows);
  size_t growth = 0;
  if (!road.Open(growth)) {
    state.SkipWithError("no connection");
    return;
  }
  const std::string updates = Updates(road.m_random);
  int batch = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++batch;
    const std::string blocks = road.m_peer.CompressToBlocks(updates + EndMark(batch));
    state.ResumeTiming();
    std::thread server([&] { road.m_peer.SendRaw(blocks); });
    DrainUntil(road.m_controller, EndText(batch));
    server.join();
  }
  state.counters["messages_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kUpdates, benchmark::Counter::kIsRate);
  state.counters["rows"] = static_cast<double>(road.m_controller.GetDataSource()->FindTable("QUOTES").GetRowCount());
  state.counters["view_rows"] = road.m_view->GetRowCount();
  state.counters["bytes_per_row_with_view"] = PerRow(RoadGrowth<Controller>);
}

void BM_WholeRoad(benchmark::State& state) { WholeRoad<CBenchController>(state); }

void BM_WholeRoadApplication(benchmark::State& state) { WholeRoad<CAppBenchController>(state); }

}  // namespace

BENCHMARK(BM_Reader)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableApplyRows)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableApplyMessages)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRoad)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRoadApplication)->UseRealTime()->Unit(benchmark::kMillisecond);
