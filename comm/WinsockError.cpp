/*
 * Looks up the English text of a socket error code in a fixed table of code and text pairs. The
 * table is scanned in order, and any code it does not hold gets "Unknown error".
 */
#include "comm/WinsockError.h"

namespace KvComm2 {
namespace {

// One table row: an error code and its text, a static wide string that callers may keep.
struct ErrorText {
  int code;
  const wchar_t* text;
};

// The rows are not sorted: the 11001 group comes before 10101, and the small codes sit at the end.
// A lookup therefore scans all rows rather than searching by halves, and a new row needs no
// particular place. Code 0 has its own row, "No error".
const ErrorText kErrorTexts[] = {
    {0, L"No error"},
    {10004, L"Interrupted system call"},
    {10009, L"Bad file number"},
    {10013, L"Permission denied"},
    {10014, L"Bad address"},
    {10022, L"Invalid argument"},
    {10024, L"Too many open sockets"},
    {10035, L"Operation would block"},
    {10036, L"Operation now in progress"},
    {10037, L"Operation already in progress"},
    {10038, L"Socket operation on non-socket"},
    {10039, L"Destination address required"},
    {10040, L"Message too long"},
    {10041, L"Protocol wrong type for socket"},
    {10042, L"Bad protocol option"},
    {10043, L"Protocol not supported"},
    {10044, L"Socket type not supported"},
    {10045, L"Operation not supported on socket"},
    {10046, L"Protocol family not supported"},
    {10047, L"Address family not supported"},
    {10048, L"Address already in use"},
    {10049, L"Can't assign requested address"},
    {10050, L"Network is down"},
    {10051, L"Network is unreachable"},
    {10052, L"Net connection reset"},
    {10053, L"Software caused connection abort"},
    {10054, L"Connection reset by peer"},
    {10055, L"No buffer space available"},
    {10056, L"Socket is already connected"},
    {10057, L"Socket is not connected"},
    {10058, L"Can't send after socket shutdown"},
    {10059, L"Too many references, can't splice"},
    {10060, L"Connection timed out"},
    {10061, L"Connection refused"},
    {10062, L"Too many levels of symbolic links"},
    {10063, L"File name too long"},
    {10064, L"Host is down"},
    {10065, L"No route to host"},
    {10066, L"Directory not empty"},
    {10067, L"Too many processes"},
    {10068, L"Too many users"},
    {10069, L"Disc quota exceeded"},
    {10070, L"Stale NFS file handle"},
    {10071, L"Too many levels of remote in path"},
    {10091, L"Network system is unavailable"},
    {10092, L"Winsock version out of range"},
    {10093, L"Winsock not yet initialized"},
    {11001, L"Host not found"},
    {11002, L"Non-authoritative host not found"},
    {11003, L"Non-recoverable errors"},
    {11004, L"Valid name, no data record of requested type"},
    {10101, L"Graceful shutdown in progress"},
    {10107, L"System call failure"},
    {8, L"Insufficient memory available"},
    {995, L"Overlapped operation aborted"},
    {996, L"Overlapped I/O event object not in signaled state"},
    {997, L"Overlapped operations will complete later"},
    {87, L"One or more parameters are invalid"},
    {6, L"Event object handle not valid"},
};

}  // namespace

// Scans the 59 rows in order and returns the first match. For example, 10054 gives "Connection
// reset by peer", while a code such as 12345 falls through to "Unknown error".
const wchar_t* GetWinsockErrorText(int code) {
  for (const ErrorText& entry : kErrorTexts)
    if (entry.code == code) return entry.text;
  return L"Unknown error";
}

}  // namespace KvComm2
