// The Pack envelope the catalog arrives in: any text or bytes must unpack or
// be refused with an exception, never read past, hang or allocate the length
// an envelope merely announces; and any data must come back from a packing.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/Pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<unsigned char> out;
  try {
    Win32::Unpack(std::vector<char>(data, data + size), out);
  } catch (const Win32::CException&) {
    if (!out.empty()) abort();
  }
  try {
    Win32::Unpack(std::vector<unsigned char>(data, data + size), out);
  } catch (const Win32::CException&) {
    if (!out.empty()) abort();
  }

  if (size == 0) return 0;
  const std::vector<unsigned char> plain(data, data + size);
  std::vector<unsigned char> back;
  Win32::Unpack(Win32::Pack(plain), back);
  if (back != plain) abort();
  return 0;
}
