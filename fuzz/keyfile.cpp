// Key files come from outside the terminal: any bytes must load or be refused
// without over-reading or allocating past the file, and whatever loads must
// write back to bytes that load to the same store.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "KvSecureKernel/KeyStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KvSecure::CKeyStore store;
  if (!store.LoadBytes(std::vector<uint8_t>(data, data + size))) return 0;
  for (const auto& [name, node] : store.GetNodes()) {
    for (const auto& [peer, link] : node->GetLinks()) {
      if (store.FindLink(name, peer) != link.get()) abort();
    }
  }
  const std::vector<uint8_t> written = store.SaveBytes();
  KvSecure::CKeyStore again;
  if (!again.LoadBytes(written)) abort();
  if (again.SaveBytes() != written) abort();
  return 0;
}
