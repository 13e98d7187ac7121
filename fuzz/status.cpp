// Status records from any received frame: the input as it came, and the
// input as the fields of a status message (type 200), so that codes, details
// and extras are explored directly.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "comm/Message.h"
#include "comm/StatusCodes.h"
#include "comm/StatusRecord.h"
#include "foundation/Exception.h"

namespace {

void Record(const std::string& frame) {
  try {
    const CMessage message(frame.data(), frame.size());
    const KvComm2::CStatusRecord record(message);
    bool isError = true;
    const std::string text = KvComm2::GetStatusText(record.GetCode(), isError);
    if (message.GetType() == 200 && (text != record.GetText() || isError != record.IsError())) abort();
    volatile size_t sink = record.GetDetail().size() + record.GetExtra().size();
    (void)sink;
  } catch (const Win32::CException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  Record(input);
  Record("\x1C" "200\x1D" + input + "\x1C");
  return 0;
}
