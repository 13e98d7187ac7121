/*
 * A POSIX file-descriptor handle. Open converts the code-page-1251 path to UTF-8, opens it, and
 * keeps the descriptor only when it refers to a regular file. Read loops until the whole count has
 * arrived. Seek, Size and Close act on the one descriptor, where -1 means closed.
 */
#include "KvSecureKernel/File.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/CodePage1251.h"
#include "platform/Utf8.h"

namespace KvSecure {
namespace {

// Converts through wide text because the system call takes a byte path, given here in UTF-8.
std::string OsPath(const std::string& path) {
  return Platform::WideToUtf8(Platform::Cp1251ToWide(path));
}

}  // namespace

CFile::~CFile() { Close(); }

bool CFile::Open(const std::string& path, Access access, Creation creation) {
  // Closes any earlier descriptor first, so reopening the same object never leaks one.
  Close();
  const std::string osPath = OsPath(path);
  int flags = O_CLOEXEC | (access == Access::Read ? O_RDONLY : O_WRONLY);
  // OpenExisting adds no O_CREAT, so a missing file makes the open fail.
  if (creation == Creation::CreateAlways) flags |= O_CREAT | O_TRUNC;
  // Retries an open that was interrupted by a signal.
  do {
    m_fd = ::open(osPath.c_str(), flags, 0600);  // key files hold private keys
  } while (m_fd < 0 && errno == EINTR);
  if (m_fd < 0) return false;
  struct stat st {};
  // Directories and devices are refused. The descriptor is closed, so IsOpen then answers false.
  if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    return false;
  }
  return true;
}

bool CFile::Read(void* buffer, size_t count) {
  auto* out = static_cast<unsigned char*>(buffer);
  while (count > 0) {
    const ssize_t got = ::read(m_fd, out, count);
    if (got < 0 && errno == EINTR) continue;
    // A result of 0 means end of file before count bytes arrived. Bytes read so far stay in the
    // buffer.
    if (got <= 0) return false;
    out += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

bool CFile::Seek(uint64_t offset) {
  // Succeeds only when the new position equals offset. An error result of -1 never matches.
  return ::lseek(m_fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

int64_t CFile::Size() const {
  struct stat st {};
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool CFile::Close() {
  if (m_fd < 0) return true;
  const int result = ::close(m_fd);
  m_fd = -1;
  return result == 0;
}

}  // namespace KvSecure
