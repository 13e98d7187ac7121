// The message reader over a stream of typical row messages (about 120 bytes,
// a dozen fields), plain and compressed, beside the two floors it cannot
// beat: a bare memchr scan for FS over the same bytes, and a bare inflate of
// the same blocks, with and without zlib's check value. The plain reader is
// measured reading only each message's type, and visiting every field as the
// row handler does (numbers with GetInt, texts with GetText). Bytes arrive in
// 4 KiB reads, as from a socket.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include "bench/MemoryStream.h"
#include "comm/MessageReader.h"

namespace {

constexpr int kMessages = 20000;
using Bench::CMemoryStream;
using Bench::kReadSize;
const std::string& kSwitch = Bench::kCompressionSwitch;

std::string RowMessages() {
  std::string bytes;
  for (int i = 0; i < kMessages; ++i) {
    std::string m = "\x1C" "3\x1DQUOTES\x1E" "0\x1F" + std::to_string(100000 + i);
    m += "\x1E" "1\x1FTQBR\x1E" "2\x1FSBER\x1E" "3\x1F" + std::to_string(250 + i % 50) + ".15";
    m += "\x1E" "4\x1F" + std::to_string(251 + i % 40) + ".05\x1E" "5\x1F" + std::to_string(1000 + i % 900);
    m += "\x1E" "6\x1F" "12:45:" + std::to_string(10 + i % 50) + "\x1E" "7\x1F" "0.35\x1E" "8\x1F" "1";
    m += "\x1E" "9\x1F" + std::to_string(123456789 + i) + "\x1E" "10\x1F\xCE\xE1\xFB\xEA\xED\x1E" "11\x1FRU0009029540\x1E" "12\x1F" "0\x1C";
    bytes += m;
  }
  return bytes;
}

const std::string& Plain() {
  static const std::string bytes = RowMessages();
  return bytes;
}

const std::string& Compressed() {
  static const std::string bytes = Bench::SyncFlushBlocks(Plain());
  return bytes;
}

// Reads `messages` messages; `visit` sees each one.
template <class Visit>
void ReadAll(benchmark::State& state, const std::string& stream, int messages, Visit visit) {
  for (auto _ : state) {
    CMemoryStream source(stream);
    KvComm2::CByteCounters counters;
    KvComm2::CMessageReader reader(&source, &counters);
    for (int i = 0; i < messages; ++i) visit(*reader.GetMessage(nullptr));
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Plain().size()));
}

void VisitType(const CMessage& message) { benchmark::DoNotOptimize(message.GetType()); }

// A row message: type, table, then pairs of a column number and its value.
void VisitEveryField(const CMessage& message) {
  int sum = message.GetType();
  const char* table = message.GetText(1);
  benchmark::DoNotOptimize(table);
  const int last = message.GetFieldCount() - 1;
  for (int k = 2; k + 1 < last; k += 2) {
    sum += message.GetInt(k);
    const char* value = message.GetText(k + 1);
    benchmark::DoNotOptimize(value);
  }
  benchmark::DoNotOptimize(sum);
}

void ReaderTypeOnly(benchmark::State& state) { ReadAll(state, Plain(), kMessages, VisitType); }

void ReaderEveryField(benchmark::State& state) { ReadAll(state, Plain(), kMessages, VisitEveryField); }

void CompressedReader(benchmark::State& state) {
  const std::string stream = kSwitch + Compressed();
  ReadAll(state, stream, kMessages + 1, VisitType);
}

void MemchrScan(benchmark::State& state) {
  const std::string& bytes = Plain();
  for (auto _ : state) {
    int64_t frames = 0;
    for (size_t at = 0; at < bytes.size(); at += kReadSize) {
      const char* p = bytes.data() + at;
      const char* end = bytes.data() + std::min(bytes.size(), at + kReadSize);
      while ((p = static_cast<const char*>(std::memchr(p, 0x1C, static_cast<size_t>(end - p)))) != nullptr) {
        ++frames;
        ++p;
      }
    }
    benchmark::DoNotOptimize(frames);
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

// With `checked` false the inflater skips the check value, as the reader's
// does, so the two floors bracket the reader fairly.
void InflateBlocks(benchmark::State& state, bool checked) {
  const std::string& blocks = Compressed();
  std::vector<char> out(2048);
  for (auto _ : state) {
    z_stream z{};
    inflateInit(&z);
    if (!checked) inflateValidate(&z, 0);
    for (size_t at = 0; at + 2 <= blocks.size();) {
      const size_t length = (static_cast<unsigned char>(blocks[at]) << 8) | static_cast<unsigned char>(blocks[at + 1]);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(blocks.data() + at + 2));
      z.avail_in = static_cast<uInt>(length);
      do {
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        inflate(&z, Z_SYNC_FLUSH);
        benchmark::DoNotOptimize(out.data());
      } while (z.avail_in != 0 || z.avail_out == 0);
      at += 2 + length;
    }
    inflateEnd(&z);
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Plain().size()));
}

void RawInflate(benchmark::State& state) { InflateBlocks(state, true); }
void RawInflateUnchecked(benchmark::State& state) { InflateBlocks(state, false); }

}  // namespace

BENCHMARK(ReaderTypeOnly);
BENCHMARK(ReaderEveryField);
BENCHMARK(MemchrScan);
BENCHMARK(CompressedReader);
BENCHMARK(RawInflate);
BENCHMARK(RawInflateUnchecked);
