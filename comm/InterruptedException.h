#pragma once
// Ends the communication thread's loop when the thread is asked to stop; the
// client tells it apart from a failure in its log.

#include "foundation/Exception.h"

namespace KvComm2 {

class CInterruptedException : public Win32::CException {
 public:
  using Win32::CException::CException;
};

}  // namespace KvComm2
