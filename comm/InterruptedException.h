#pragma once
// Ends the communication thread's loop when the thread is asked to stop; the
// client tells it apart from a failure in its log. It is deliberately not a
// Win32::CException, so no handler for failures swallows a shutdown.

#include <string>

namespace KvComm2 {

class CInterruptedException {
 public:
  CInterruptedException(const wchar_t* where, const wchar_t* what) : m_where(where), m_what(what) {}
  virtual ~CInterruptedException() = default;

  virtual const wchar_t* GetWhere() const { return m_where.c_str(); }
  virtual const wchar_t* GetWhat() const { return m_what.c_str(); }

 private:
  std::wstring m_where;
  std::wstring m_what;
};

}  // namespace KvComm2
