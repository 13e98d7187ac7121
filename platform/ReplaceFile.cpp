/*
 * Replaces a file by writing the new bytes to a sibling temporary file, syncing it and renaming it
 * over the target, so readers see either the old file or the complete new one. Every system call
 * except stat goes through FileCalls.
 */
#include "platform/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/FileCalls.h"

namespace Platform {
namespace {

bool WriteAll(IFileCalls& calls, int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = calls.Write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Makes the rename itself durable; the new file is already complete, so a
// failure here is no failed replacement.
void SyncDirectoryOf(IFileCalls& calls, const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = calls.Open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  calls.Fsync(fd);
  calls.Close(fd);
}

}  // namespace

int ReplaceFile(const std::string& path, std::string_view bytes, const char* tempSuffix,
                unsigned newFileMode) {
  IFileCalls& calls = FileCalls();
  const std::string temp = path + tempSuffix;
  int fd;
  do {
    fd = calls.Open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                    static_cast<mode_t>(newFileMode));
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;

  struct stat old {};
  // An existing regular file passes its permission bits to the replacement; newFileMode applies
  // only when there was no such file.
  const bool keepMode = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  bool ok = (!keepMode || calls.Fchmod(fd, old.st_mode & 07777) == 0) && WriteAll(calls, fd, bytes) &&
            calls.Fsync(fd) == 0;
  int code = ok ? 0 : errno;
  // A failing close can lose written data, so it fails the replacement unless an earlier error is
  // already recorded.
  if (calls.Close(fd) != 0 && ok) ok = false, code = errno;
  if (ok && calls.Rename(temp.c_str(), path.c_str()) != 0) ok = false, code = errno;
  if (!ok) {
    // No failure path has touched the target; only the temporary file is removed.
    calls.Unlink(temp.c_str());
    return code != 0 ? code : EIO;
  }
  SyncDirectoryOf(calls, path);
  return 0;
}

}  // namespace Platform
