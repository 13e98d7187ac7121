#pragma once
// The compressed input: blocks of a 16-bit big-endian length and that many
// bytes, which together form one zlib stream, each block ending on a sync
// flush. Inflated bytes are delivered as they come.

#include <memory>

#include "comm/InputStream.h"

namespace KvComm2 {

class CZlibFilterInputStream : public CFilterInputStream {
 public:
  explicit CZlibFilterInputStream(CInputStream* inner);
  ~CZlibFilterInputStream() override;

  // At least one inflated byte; throws on a zero-length block, bad data, a
  // block that ends early or data after the end of the zlib stream.
  size_t Read(char* buffer, size_t length, CEvent* stopEvent) override;

 private:
  static constexpr size_t kInputSize = 16384;

  void ReadHeader(CEvent* stopEvent);

  struct ZStream;
  std::unique_ptr<ZStream> m_zlib;
  char m_input[kInputSize];
  int32_t m_remaining = 0;
  bool m_headerNeeded = true;
  bool m_ended = false;
};

}  // namespace KvComm2
