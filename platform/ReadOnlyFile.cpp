/*
 * Wraps a read-only descriptor that is kept open only for regular files and is closed by the
 * destructor; reads loop until the buffer fills or the file ends.
 */
#include "platform/ReadOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Platform {

CReadOnlyFile::CReadOnlyFile(const std::string& utf8Path) {
  do {
    m_fd = ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (m_fd < 0 && errno == EINTR);
  struct stat info {};
  // A directory or device opens too, so the type is checked on the opened descriptor, and anything
  // other than a regular file closes it again.
  if (m_fd >= 0 && (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(m_fd);
    m_fd = -1;
  }
}

CReadOnlyFile::~CReadOnlyFile() {
  if (m_fd >= 0) ::close(m_fd);
}

int64_t CReadOnlyFile::Size() const {
  struct stat info {};
  if (m_fd < 0 || ::fstat(m_fd, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

ssize_t CReadOnlyFile::ReadChunk(char* buffer, size_t size) {
  size_t filled = 0;
  while (filled < size) {
    const ssize_t n = ::read(m_fd, buffer + filled, size - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    filled += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(filled);
}

}  // namespace Platform
