#pragma once
// The client's three byte counters. The communication thread advances them;
// the interface thread reads them for the progress display.

#include <array>
#include <atomic>
#include <cstdint>

namespace KvComm2 {

enum ByteCounter {
  kBytesReceived = 0,         // raw bytes taken from the socket
  kBytesWritten = 1,          // lengths of the messages written
  kMessageBytesReceived = 2,  // lengths of the whole frames received (the communication thread's alone)
  kByteCounterCount = 3,
};

using ByteCounts = std::array<uint32_t, kByteCounterCount>;

class CByteCounters {
 public:
  void Set(ByteCounter which, uint32_t value) { m_values[which].store(value); }
  void Add(ByteCounter which, uint32_t value) { m_values[which].fetch_add(value); }
  // For a counter that only one thread changes: a plain load and store
  // instead of a locked add, which costs a sizeable share of a small message.
  void AddFromOwner(ByteCounter which, uint32_t value) {
    m_values[which].store(m_values[which].load(std::memory_order_relaxed) + value, std::memory_order_release);
  }
  uint32_t Get(ByteCounter which) const { return m_values[which].load(); }
  ByteCounts Snapshot() const {
    return {m_values[0].load(), m_values[1].load(), m_values[2].load()};
  }
  void Zero() {
    for (auto& value : m_values) value.store(0);
  }

 private:
  std::array<std::atomic<uint32_t>, kByteCounterCount> m_values{};
};

}  // namespace KvComm2
