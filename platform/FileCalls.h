#pragma once
// The system calls that write files, behind one replaceable service so that
// a fault can be put at any of them: the crash-safe replacement of settings,
// workspace, catalog and key files is tested by failing or ending the process
// at each call in turn.

#include <sys/types.h>

#include <cstddef>

namespace Platform {

// Each call answers as the system call of the same name does: -1 (or a
// negative count) with errno set on failure.
class IFileCalls {
 public:
  virtual ~IFileCalls() = default;
  virtual int Open(const char* path, int flags, mode_t mode) = 0;
  virtual ssize_t Write(int fd, const void* data, size_t size) = 0;
  virtual int Fchmod(int fd, mode_t mode) = 0;
  virtual int Fsync(int fd) = 0;
  virtual int Close(int fd) = 0;
  virtual int Rename(const char* from, const char* to) = 0;
  virtual int Unlink(const char* path) = 0;
};

// The system's own calls.
IFileCalls& SystemFileCalls();

// The service in use: the system's unless a test installed another.
IFileCalls& FileCalls();

// Installs the service every file write goes through and returns the
// previous one; null restores the system's. The caller keeps ownership.
IFileCalls* SetFileCalls(IFileCalls* calls);

}  // namespace Platform
