#pragma once
// English texts of the socket error codes. The codes are those of the
// original platform's socket library; platform/Socket.h maps the system's
// error numbers onto them, so the texts and numbers in logs stay the same.

namespace KvComm2 {

// "Unknown error" for a code the table does not know.
const wchar_t* GetWinsockErrorText(int code);

}  // namespace KvComm2
