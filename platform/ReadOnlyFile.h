#pragma once
// A regular file opened for reading only: no write access is asked for and no
// lock is taken, so a file another program holds, or a read-only one, loads.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform {

class CReadOnlyFile {
 public:
  // `utf8Path` must name a regular file; anything else leaves the file closed.
  explicit CReadOnlyFile(const std::string& utf8Path);
  ~CReadOnlyFile();
  CReadOnlyFile(const CReadOnlyFile&) = delete;
  CReadOnlyFile& operator=(const CReadOnlyFile&) = delete;

  bool IsOpen() const { return m_fd >= 0; }
  // The length in bytes, or -1 when the file is not open.
  int64_t Size() const;
  // Fills the buffer unless the file ends first; -1 on a read error.
  ssize_t ReadChunk(char* buffer, size_t size);

 private:
  int m_fd = -1;
};

}  // namespace Platform
