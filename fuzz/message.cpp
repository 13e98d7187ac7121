// Received frames: parsing, every accessor at and around every index, the
// envelope strip, the copy and the reference count, on any bytes.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "comm/Message.h"
#include "foundation/Exception.h"

namespace {

// Reads every field through every accessor, one index past each end too.
void ReadAll(const CMessage& m) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* frame = reinterpret_cast<const char*>(data);
  CMessage* m = nullptr;
  try {
    m = new CMessage(frame, size);
  } catch (const Win32::CException&) {
    return 0;  // not a frame: refused is the right answer
  }
  ReadAll(*m);

  // A message that was not stripped writes back the frame it was made of.
  std::vector<char> out;
  m->CopyTo(out);
  if (out.size() != size || memcmp(out.data(), frame, size - 1) != 0 || out.back() != FS) abort();

  CMessage copy(*m);
  ReadAll(copy);
  try {
    copy.StripEnvelope();
    ReadAll(copy);
    copy.CopyTo(out);
  } catch (const Win32::CException&) {
  }

  m->AddRef();
  m->Release();
  m->Release();
  try {
    m->Release();  // already freed: must be refused without touching it
    abort();
  } catch (const Win32::CException&) {
  }
  return 0;
}
