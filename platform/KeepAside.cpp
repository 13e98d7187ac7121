#include "platform/KeepAside.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace Platform {
namespace {

constexpr char kSuffix[] = ".bad";
// Kept copies beyond this many mean something keeps breaking the file; the
// search for a free name ends there.
constexpr int kMaxCopies = 1000;

// Renames unless `to` exists. Where the file system cannot refuse an existing
// target by itself, the check comes first and only a racing writer could slip
// in between.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  struct stat existing {};
  if (::lstat(to.c_str(), &existing) == 0) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

int KeepAside(const std::string& path, std::string& keptAs) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return errno;
  for (int copy = 0; copy < kMaxCopies; ++copy) {
    std::string candidate = path + kSuffix;
    if (copy > 0) {
      candidate += '.';
      candidate += std::to_string(copy);
    }
    const int error = RenameNoReplace(path, candidate);
    if (error == EEXIST) continue;
    if (error == 0) keptAs = std::move(candidate);
    return error;
  }
  return EEXIST;
}

}  // namespace Platform
