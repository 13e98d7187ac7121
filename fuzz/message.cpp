// Received frames: parsing, every accessor at and around every index, the
// envelope strip, the copy and the reference count, on any bytes.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "comm/Message.h"
#include "foundation/Exception.h"
#include "fuzz/MessageFields.h"

using Fuzz::ReadAll;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* frame = reinterpret_cast<const char*>(data);
  CMessage* m = nullptr;
  try {
    m = CMessage::Create(frame, size);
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
