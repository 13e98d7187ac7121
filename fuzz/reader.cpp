// The server's byte stream before compression: any bytes, arriving in any
// pieces, are cut into messages or end the connection with an exception,
// never a crash, a hang or a buffer past the reader's limit. The first byte
// picks the piece sizes; the rest is the stream.

#include <cstdint>

#include "comm/MessageReader.h"
#include "fuzz/ByteStream.h"
#include "fuzz/MessageFields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Fuzz::CByteStream stream(data + 1, size - 1, data[0]);
  KvComm2::CByteCounters counters;
  KvComm2::CMessageReader reader(&stream, &counters);
  Fuzz::ReadAllMessages(reader);
  return 0;
}
