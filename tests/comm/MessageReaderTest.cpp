/*
 * Tests the message reader on scripted input. CChunkStream stands in for the connection, handing
 * out chunks, and CDeflater stands in for the server's zlib side, with Block adding each block's
 * two-byte length. The tests check that frames come whole wherever the reads cut them, and that
 * the buffer grows for a large frame and shrinks back. They also check that the switch status
 * moves the reader to inflating the bytes right after it. Every fault must end the stream with an
 * exception whose text FailureOf captures. A length limit bounds frames without a closing FS,
 * whether they are plain or inflated.
 */
#include "comm/MessageReader.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "comm/ZlibFilterInputStream.h"
#include "foundation/Exception.h"

namespace {

using KvComm2::CMessageReader;

// Hands out the given chunks, one per read (cut to the reader's space), and
// throws once they are used up, as a closed connection does.
class CChunkStream : public KvComm2::CInputStream {
 public:
  explicit CChunkStream(std::vector<std::string> chunks) : m_chunks(std::move(chunks)) {}

  // Each call takes bytes from one chunk only, so chunk edges become read edges. Emptied chunks
  // are skipped, so no read returns zero bytes. It throws once no chunks are left.
  size_t Read(char* buffer, size_t length, CEvent*) override {
    while (m_next < m_chunks.size() && m_chunks[m_next].empty()) ++m_next;
    if (m_next == m_chunks.size()) throw Win32::CException(L"CChunkStream::Read", L"end of test stream");
    std::string& chunk = m_chunks[m_next];
    const size_t count = std::min(length, chunk.size());
    chunk.copy(buffer, count);
    chunk.erase(0, count);
    // Keeps the base stream's byte count in step with what was handed out.
    m_count += static_cast<uint32_t>(count);
    ++m_reads;
    return count;
  }

  // Lets a test check how many reads the reader made.
  size_t m_reads = 0;

 private:
  std::vector<std::string> m_chunks;
  size_t m_next = 0;
};

// One zlib stream, sync-flushed per call, as the server compresses.
class CDeflater {
 public:
  CDeflater() { deflateInit(&m_z, Z_DEFAULT_COMPRESSION); }
  ~CDeflater() { deflateEnd(&m_z); }

  // One z_stream serves every call, so later outputs continue the same stream. A sync flush makes
  // each output decodable as soon as it arrives. Z_FINISH ends the stream.
  std::string Flush(const std::string& data, int mode = Z_SYNC_FLUSH) {
    std::string out(data.size() + 1024, '\0');
    m_z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    m_z.avail_in = static_cast<uInt>(data.size());
    m_z.next_out = reinterpret_cast<Bytef*>(out.data());
    m_z.avail_out = static_cast<uInt>(out.size());
    deflate(&m_z, mode);
    out.resize(out.size() - m_z.avail_out);
    return out;
  }

 private:
  z_stream m_z{};
};

std::string Block(const std::string& bytes) {
  // The length is big-endian in two bytes: 300 bytes gives 0x01, 0x2C. Blocks of 65536 bytes or
  // more cannot be described, which is why callers cut the data smaller.
  return std::string{static_cast<char>(bytes.size() >> 8), static_cast<char>(bytes.size() & 0xFF)} + bytes;
}

const std::string kStatus1 = "\x1C" "200\x1D" "1\x1C";
const std::string kSwitch = "\x1C" "200\x1D" "1000\x1C";
const std::string kRow = "\x1C" "2\x1DSECURITIES\x1E" "1\x1F" "42\x1C";

std::string Text(const KvComm2::CMessagePtr& message) {
  std::vector<char> frame;
  message->CopyTo(frame);
  return std::string(frame.begin(), frame.end());
}

// The reader must throw within 100 calls. CChunkStream's own "end of test stream" text would show
// that the reader read past the fault instead of failing on it.
std::wstring FailureOf(CMessageReader& reader) {
  try {
    for (int i = 0; i < 100; ++i) reader.GetMessage(nullptr);
  } catch (const Win32::CException& e) {
    return e.GetWhat();
  }
  return L"no failure";
}

}  // namespace

TEST(MessageReader, TwoMessagesInOneReadComeFromOneRead) {
  CChunkStream stream({kStatus1 + kRow});
  KvComm2::CByteCounters counters;
  CMessageReader reader(&stream, &counters);
  EXPECT_EQ(Text(reader.GetMessage(nullptr)), kStatus1);
  EXPECT_EQ(Text(reader.GetMessage(nullptr)), kRow);
  // The second frame was served from the buffer without another read.
  EXPECT_EQ(stream.m_reads, 1u);
  EXPECT_EQ(counters.Get(KvComm2::kBytesReceived), kStatus1.size() + kRow.size());
  EXPECT_EQ(counters.Get(KvComm2::kMessageBytesReceived), kStatus1.size() + kRow.size());
}

TEST(MessageReader, MessageSplitOverReadsComesWhenItsFSArrives) {
  // The FS in the fourth chunk closes the first frame and opens the second.
  CChunkStream stream({"\x1C", "200", "\x1D" "1", "\x1C\x1C" "2", "\x1C"});
  CMessageReader reader(&stream, nullptr);
  EXPECT_EQ(Text(reader.GetMessage(nullptr)), kStatus1);
  EXPECT_EQ(Text(reader.GetMessage(nullptr)), "\x1C" "2\x1C");
}

// The large frame is 5000 bytes. The buffer grows to 8192 for it and drops back to 2048 once a
// small frame follows.
TEST(MessageReader, LargeMessageGrowsTheBufferAndASmallOneShrinksIt) {
  const std::string big = "\x1C" "2\x1D" + std::string(5000 - 4, 'a') + "\x1C";
  CChunkStream stream({big + kStatus1});
  CMessageReader reader(&stream, nullptr);
  EXPECT_EQ(Text(reader.GetMessage(nullptr)), big);
  EXPECT_EQ(reader.GetCapacity(), 8192u);
  EXPECT_EQ(Text(reader.GetMessage(nullptr)), kStatus1);
  EXPECT_EQ(reader.GetCapacity(), 2048u);
}

TEST(MessageReader, RefusesAFrameThatDoesNotOpenWithFS) {
  // At the start of a read, and after a frame in the same read.
  for (const std::string& bytes : {"X" + kStatus1, kStatus1 + "X" + kStatus1}) {
    CChunkStream stream({bytes});
    CMessageReader reader(&stream, nullptr);
    EXPECT_EQ(FailureOf(reader), L"message doesn't start with <FS>");
  }
}

// The data is 1 + 65536 bytes with no closing FS. The limit of 16384 must trip long before the
// chunks run out, and the buffer never grows past it.
TEST(MessageReader, EndsAPeerThatNeverSendsTheClosingFS) {
  std::vector<std::string> chunks{"\x1C"};
  for (int i = 0; i < 64; ++i) chunks.push_back(std::string(1024, 'a'));
  CChunkStream stream(chunks);
  CMessageReader reader(&stream, nullptr, 16 * 1024);
  EXPECT_EQ(FailureOf(reader), L"message longer than 16384 bytes without a closing <FS>");
  EXPECT_LE(reader.GetCapacity(), 16u * 1024);
}

TEST(MessageReader, SwitchInflatesTheBytesThatCameWithIt) {
  CDeflater deflater;
  // The status and the first block in one read: those bytes are compressed data.
  CChunkStream stream({kSwitch + Block(deflater.Flush(kRow + kStatus1))});
  CMessageReader reader(&stream, nullptr);
  EXPECT_EQ(Text(reader.GetMessage(nullptr)), kSwitch);
  EXPECT_TRUE(reader.IsCompressed());
  EXPECT_EQ(Text(reader.GetMessage(nullptr)), kRow);
  EXPECT_EQ(Text(reader.GetMessage(nullptr)), kStatus1);
}

TEST(MessageReader, FrameSplitOverTwoBlocksAndReadsCutAnywhere) {
  CDeflater deflater;
  const std::string compressed = deflater.Flush(kRow + kStatus1);
  const size_t half = compressed.size() / 2;
  // Splitting the compressed data in two puts at least one frame's bytes into both blocks.
  const std::string bytes = kSwitch + Block(compressed.substr(0, half)) + Block(compressed.substr(half));
  // Every byte in its own read: block headers and data are cut at every point.
  std::vector<std::string> chunks;
  for (const char c : bytes) chunks.emplace_back(1, c);
  CChunkStream stream(chunks);
  KvComm2::CByteCounters counters;
  CMessageReader reader(&stream, &counters);
  EXPECT_EQ(Text(reader.GetMessage(nullptr)), kSwitch);
  EXPECT_EQ(Text(reader.GetMessage(nullptr)), kRow);
  EXPECT_EQ(Text(reader.GetMessage(nullptr)), kStatus1);
  // The count is of inflated frame bytes, not of the compressed bytes on the wire.
  EXPECT_EQ(counters.Get(KvComm2::kMessageBytesReceived), kSwitch.size() + kRow.size() + kStatus1.size());
}

TEST(MessageReader, CompressedStreamLargerThanTheBufferComesWholeAndInOrder) {
  // Inflated bytes fill the buffer many times over: frames are cut at every
  // refill, a message larger than the buffer grows it, and the memory goes
  // back once the messages are small again.
  std::vector<std::string> messages;
  // Multiplying by 7919 varies the digit count, so frame lengths differ and frames cut the buffer
  // at shifting points.
  for (int i = 0; i < 800; ++i) messages.push_back("\x1C" "2\x1DQUOTES\x1E" "1\x1F" + std::to_string(i * 7919) + "\x1C");
  messages.insert(messages.begin() + 400, "\x1C" "2\x1D" + std::string(70000, 'b') + "\x1C");
  std::string plain;
  for (const std::string& m : messages) plain += m;
  CDeflater deflater;
  std::string blocks;
  // Each block carries at most 5000 plain bytes, which keeps it under the two-byte length limit.
  for (size_t at = 0; at < plain.size(); at += 5000) blocks += Block(deflater.Flush(plain.substr(at, 5000)));
  CChunkStream stream({kSwitch, blocks});
  CMessageReader reader(&stream, nullptr);
  EXPECT_EQ(Text(reader.GetMessage(nullptr)), kSwitch);
  size_t largest = 0;
  for (size_t i = 0; i < messages.size(); ++i) {
    ASSERT_EQ(Text(reader.GetMessage(nullptr)), messages[i]) << i;
    largest = std::max(largest, reader.GetCapacity());
  }
  // The 70000-byte frame forced the buffer past its size, and the small frames after it brought
  // the buffer back below that.
  EXPECT_GE(largest, 70000u);
  EXPECT_LT(reader.GetCapacity(), 70000u);
}

struct CompressedFault {
  const char* name;
  std::string (*blocks)(CDeflater&);
  const wchar_t* failure;
};

// Each entry builds what follows the switch status. The two Z_FINISH cases differ only in whether
// the extra bytes share the final block or come in a block of their own.
const CompressedFault kCompressedFaults[] = {
    {"zero-length block", [](CDeflater&) { return std::string("\0\0", 2); },
     L"zlib filter: block has zero length"},
    {"bad zlib data", [](CDeflater&) { return Block("not zlib data at all"); }, L"zlib: inflate error: -3"},
    {"block with bytes after the stream's end",
     [](CDeflater& d) { return Block(d.Flush(kStatus1, Z_FINISH) + "trailing"); },
     L"zlib filter: unexpected end of stream"},
    {"block after the stream's end",
     [](CDeflater& d) { return Block(d.Flush(kStatus1, Z_FINISH)) + Block("more"); },
     L"zlib filter: data after the end of the stream"},
    {"second switch",
     [](CDeflater& d) { return Block(d.Flush(kSwitch + kStatus1)); },
     L"compression switched on a second time"},
};

// Each fault gets a new deflater, stream and reader, so no state carries over between cases.
TEST(MessageReader, CompressedFaultsEndTheStreamWithTheirText) {
  for (const CompressedFault& fault : kCompressedFaults) {
    CDeflater deflater;
    CChunkStream stream({kSwitch + fault.blocks(deflater)});
    CMessageReader reader(&stream, nullptr);
    EXPECT_EQ(FailureOf(reader), fault.failure) << fault.name;
  }
}

TEST(MessageReader, CompressedBombStopsAtTheLimit) {
  CDeflater deflater;
  // 64 KiB of zeros without an FS compress to a few hundred bytes.
  const std::string bomb = "\x1C" + std::string(64 * 1024, 'a');
  std::string blocks;
  const std::string compressed = deflater.Flush(bomb);
  // The limit applies to inflated bytes, so a few compressed bytes that inflate past 16384 are
  // still refused.
  for (size_t at = 0; at < compressed.size(); at += 60000) blocks += Block(compressed.substr(at, 60000));
  CChunkStream stream({kSwitch + blocks});
  CMessageReader reader(&stream, nullptr, 16 * 1024);
  EXPECT_EQ(FailureOf(reader), L"message longer than 16384 bytes without a closing <FS>");
}

TEST(ZlibFilterInputStream, LargeBlockIsDeliveredWhole) {
  CDeflater deflater;
  std::string data;
  // 3000 rows of 19 bytes make 57000 plain bytes in one block.
  for (int i = 0; i < 3000; ++i) data += kRow;
  const std::string compressed = deflater.Flush(data);
  ASSERT_LT(compressed.size(), 65536u);
  CChunkStream inner({Block(compressed)});
  KvComm2::CZlibFilterInputStream stream(&inner);
  std::string out;
  char buffer[777];
  while (out.size() < data.size()) out.append(buffer, stream.Read(buffer, sizeof buffer, nullptr));
  EXPECT_EQ(out, data);
}
