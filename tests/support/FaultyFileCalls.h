#pragma once
// File calls for tests: every call goes to the system's, numbered from 1,
// except the one chosen to go wrong. Writes are cut into small pieces, so a
// fault can land in the middle of a file. Installed for their lifetime.

#include <functional>
#include <string>
#include <vector>

#include "platform/FileCalls.h"

namespace KvTest {

enum class EFault {
  kNone,
  kFail,         // the call is not made and answers EIO
  kCrashBefore,  // the process ends where the call would have been made
  kCrashAfter,   // the process ends right after the call was made
};

class CFaultyFileCalls : public Platform::IFileCalls {
 public:
  static constexpr size_t kWritePiece = 16;

  explicit CFaultyFileCalls(int faultAt = 0, EFault fault = EFault::kNone, size_t writePiece = kWritePiece);
  ~CFaultyFileCalls() override;

  int Open(const char* path, int flags, mode_t mode) override;
  ssize_t Write(int fd, const void* data, size_t size) override;
  int Fchmod(int fd, mode_t mode) override;
  int Fsync(int fd) override;
  int Close(int fd) override;
  int Rename(const char* from, const char* to) override;
  int Unlink(const char* path) override;

  // The calls made or tried so far, as "open <path>", "write", "fsync",
  // "close", "rename <from> <to>"... with paths as given.
  const std::vector<std::string>& Calls() const { return m_calls; }
  // A rename was made: from then on the target holds the new content.
  bool Renamed() const { return m_renamed; }

 private:
  // Counts the call; true when it is to fail. Ends the process for a crash
  // before the call.
  bool Enter(std::string call);
  // Ends the process for a crash after the call.
  void Leave() const;

  int m_faultAt;
  EFault m_fault;
  size_t m_writePiece;
  std::vector<std::string> m_calls;
  bool m_renamed = false;
  Platform::IFileCalls* m_previous;
};

struct FaultRun {
  std::string what;  // the fault and the call it hit, for messages
  bool crashed;      // the process ended: a temporary may be left behind
  bool replaced;     // the fault came after the rename over the target
};

// Runs `save` once as it is, to count its file calls, then with a failure at
// each of those calls in turn; `prepare` runs before every run and `check`
// after it. With `withCrashes` the process also ends before and after each
// call: such a save runs in a forked child, so only a save that starts no
// thread may ask for it. Writes go in pieces of `writePiece` bytes; a large
// file is cut into a few larger ones.
void ForEachFileCallFault(const std::function<void()>& prepare, const std::function<void()>& save,
                          const std::function<void(const FaultRun&)>& check, bool withCrashes = false,
                          size_t writePiece = CFaultyFileCalls::kWritePiece);

}  // namespace KvTest
