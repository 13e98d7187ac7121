#pragma once
// An optional trace file of one client: connection steps, the messages in and
// out and failures, each entry stamped with the local date and time. Both of
// the client's threads write to it; its lock keeps entries whole.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

#include "foundation/CriticalSection.h"
#include "platform/SystemTime.h"

class CMessage;

namespace KvComm2 {

class CCommLog {
 public:
  using Clock = std::function<SYSTEMTIME()>;

  // With a name prefix, creates "<directory>/<prefix>.YYYYMMDD.hhmmss.log"
  // (in the program's directory when `directory` is null), never over an
  // existing file: a taken name gets "-1", "-2", ... before ".log"; with a null
  // prefix there is no file and entries go nowhere. `clock` gives the local
  // time (the system's when empty).
  CCommLog(const wchar_t* namePrefix, bool flush, const wchar_t* directory = nullptr, Clock clock = {});
  CCommLog(const CCommLog&) = delete;
  CCommLog& operator=(const CCommLog&) = delete;
  // Closes the file, and removes it when nothing was ever written to it.
  virtual ~CCommLog();

  // "\n\nDD.MM.YYYY hh:mm:ss <text> " followed by the data bytes as they are.
  void Write(const std::wstring& text, const char* data = nullptr, size_t length = 0);
  // The text and the message written back as its frame.
  void WriteMessage(const std::wstring& text, const CMessage& message);

  bool HasFile() const { return m_file != nullptr; }
  const std::wstring& GetPath() const { return m_path; }

 private:
  void WriteLocked(const std::wstring& text, const char* data, size_t length);

  std::FILE* m_file = nullptr;
  CCriticalSection m_lock;
  bool m_empty = true;
  bool m_flush;
  std::wstring m_path;
  Clock m_clock;
};

}  // namespace KvComm2
