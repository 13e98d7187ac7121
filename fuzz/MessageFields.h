#pragma once
// Reads every field of a received message, for the targets that receive them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "comm/Message.h"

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

}  // namespace Fuzz
