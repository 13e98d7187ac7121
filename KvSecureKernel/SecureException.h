#pragma once
// The kernel's own exception, separate from the Win32 family: it stays inside
// the kernel, whose entry points turn every failure into a false answer.

#include <string>

namespace KvSecure {

class SecureException {
 public:
  explicit SecureException(std::string message) : m_message(std::move(message)) {}

  const std::string& GetMessage() const { return m_message; }

 private:
  std::string m_message;
};

}  // namespace KvSecure
