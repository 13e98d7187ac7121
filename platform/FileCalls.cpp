/*
 * Routes file-writing system calls through a swappable service: a process-wide atomic pointer
 * holds the calls a test installed, and while it is null the static system-backed implementation
 * answers.
 */
#include "platform/FileCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace Platform {
namespace {

class CSystemFileCalls : public IFileCalls {
 public:
  int Open(const char* path, int flags, mode_t mode) override { return ::open(path, flags, mode); }
  ssize_t Write(int fd, const void* data, size_t size) override { return ::write(fd, data, size); }
  int Fchmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
  int Fsync(int fd) override { return ::fsync(fd); }
  int Close(int fd) override { return ::close(fd); }
  int Rename(const char* from, const char* to) override { return std::rename(from, to); }
  int Unlink(const char* path) override { return ::unlink(path); }
};

std::atomic<IFileCalls*> g_calls{nullptr};

}  // namespace

IFileCalls& SystemFileCalls() {
  static CSystemFileCalls calls;
  return calls;
}

IFileCalls& FileCalls() {
  // The pointer is read on every call, so an installed or removed service takes effect at the next
  // file operation.
  IFileCalls* installed = g_calls.load();
  return installed != nullptr ? *installed : SystemFileCalls();
}

// The exchange hands back the previous pointer so that a test can reinstall it.
IFileCalls* SetFileCalls(IFileCalls* calls) { return g_calls.exchange(calls); }

}  // namespace Platform
