#pragma once
// Reads every field of a received message, and every message of a stream,
// for the targets that receive them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "comm/Message.h"
#include "comm/MessageReader.h"
#include "foundation/Exception.h"

namespace Fuzz {

// Reads every field through every accessor, one index past each end too.
inline void ReadAll(const CMessage& m) {
  const int count = m.GetFieldCount();
  if (count < 1 || m.GetSeparator(count - 1) != FS) abort();
  volatile size_t sink = 0;
  sink = sink + static_cast<size_t>(m.GetType());
  for (int k = -1; k <= count; ++k) {
    sink = sink + static_cast<unsigned char>(m.GetSeparator(k));
    sink = sink + strlen(m.GetText(k));
    sink = sink + static_cast<size_t>(m.GetInt(k));
    sink = sink + static_cast<size_t>(m.ParseInt(k));
    sink = sink + static_cast<size_t>(m.GetInt64(k));
  }
}

// Takes messages until the stream ends or is refused with an exception; the
// reader's buffer never grows past its limit on the way.
inline void ReadAllMessages(KvComm2::CMessageReader& reader) {
  try {
    for (;;) {
      KvComm2::CMessagePtr message = reader.GetMessage(nullptr);
      ReadAll(*message);
      if (reader.GetCapacity() > KvComm2::CMessageReader::kDefaultLimit) abort();
    }
  } catch (const Win32::CException&) {
  }
}

}  // namespace Fuzz
