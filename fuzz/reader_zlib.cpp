// The server's byte stream after its status 1000 switched compression on.
// The first byte picks the piece sizes and the form of the rest: with its
// lowest bit clear the rest is the plain stream, which is compressed here
// into blocks (so the messages inside are what gets explored); with it set
// the rest goes on the wire as it is (so the block framing and the inflater
// meet any bytes). Either way: messages or an exception, nothing else.

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "comm/MessageReader.h"
#include "fuzz/ByteStream.h"
#include "fuzz/MessageFields.h"

namespace {

constexpr char kCompressionOn[] = "\x1C" "200\x1D" "1000\x1C";

// Deflates `plain` as the server does: one zlib stream, a sync flush after
// each block, each block behind its 16-bit big-endian length.
void AppendBlocks(const uint8_t* plain, size_t size, size_t blockInput, std::vector<uint8_t>& wire) {
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) abort();
  std::vector<uint8_t> out(65535);
  size_t at = 0;
  do {
    const size_t take = std::min(blockInput, size - at);
    z.next_in = const_cast<Bytef*>(plain + at);
    z.avail_in = static_cast<uInt>(take);
    at += take;
    // One flush of a few kilobytes always fits a block of 64 kB.
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_SYNC_FLUSH) != Z_OK || z.avail_in != 0) abort();
    const size_t length = out.size() - z.avail_out;
    wire.push_back(static_cast<uint8_t>(length >> 8));
    wire.push_back(static_cast<uint8_t>(length));
    wire.insert(wire.end(), out.data(), out.data() + length);
  } while (at < size);
  deflateEnd(&z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  std::vector<uint8_t> wire(kCompressionOn, kCompressionOn + sizeof kCompressionOn - 1);
  if (mode & 1)
    wire.insert(wire.end(), data + 1, data + size);
  else
    AppendBlocks(data + 1, size - 1, 1 + (mode >> 1) * 31u, wire);

  Fuzz::CByteStream stream(wire.data(), wire.size(), mode >> 1);
  KvComm2::CMessageReader reader(&stream, nullptr);
  Fuzz::ReadAllMessages(reader);
  return 0;
}
