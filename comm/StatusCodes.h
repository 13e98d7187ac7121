#pragma once
// The server's status codes (type-200 messages) with their texts and the
// flag that marks the ones the terminal shows as errors.

#include <string>

namespace KvComm2 {

// The text of the code in code page 1251 and whether it is an error. A code
// the table does not know is not an error and reads "Unknown Code: <code>".
std::string GetStatusText(int code, bool& isError);

}  // namespace KvComm2
