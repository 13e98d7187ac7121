// Received frames: parsing, every accessor at and around every index, the
// envelope strip, the copy and the reference count, on any bytes; and where
// the processor has the wide cut, the same fields from both cuts.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "comm/FrameCut.h"
#include "comm/Message.h"
#include "foundation/Exception.h"
#include "fuzz/MessageFields.h"

using Fuzz::ReadAll;

namespace {

// The same frame cut sixteen bytes at a time gives the same fields.
void CompareWithTheSixteenByteCut(const CMessage& m, const char* frame, size_t size) {
  KvComm2::UseWideCut(false);
  const CMessage narrow(frame, size);
  KvComm2::UseWideCut(true);
  if (narrow.GetFieldCount() != m.GetFieldCount()) abort();
  for (int k = 0; k < m.GetFieldCount(); ++k) {
    if (narrow.GetSeparator(k) != m.GetSeparator(k) || strcmp(narrow.GetText(k), m.GetText(k)) != 0) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* frame = reinterpret_cast<const char*>(data);
  CMessage* m = nullptr;
  try {
    m = CMessage::Create(frame, size);
  } catch (const Win32::CException&) {
    return 0;  // not a frame: refused is the right answer
  }
  ReadAll(*m);
  if (KvComm2::IsWideCutAvailable()) CompareWithTheSixteenByteCut(*m, frame, size);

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
