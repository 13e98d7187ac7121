/*
 * Stands in for the system file calls, numbering each call from 1 and, at the chosen number,
 * failing it with EIO or ending the process just before or after it; otherwise every call goes on
 * to the system's. The constructor installs the object through Platform::SetFileCalls and the
 * destructor puts back the one it replaced, so nested instances must end in reverse order.
 * ForEachFileCallFault runs a save once under a counting instance to learn its calls and where the
 * first rename falls. It then replays the save once per call and fault kind, with crashes in a
 * forked child, and passes each outcome to the check.
 */
#include "tests/support/FaultyFileCalls.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <gtest/gtest.h>

namespace KvTest {

CFaultyFileCalls::CFaultyFileCalls(int faultAt, EFault fault, size_t writePiece)
    : m_faultAt(faultAt), m_fault(fault), m_writePiece(writePiece), m_previous(Platform::SetFileCalls(this)) {}

CFaultyFileCalls::~CFaultyFileCalls() { Platform::SetFileCalls(m_previous); }

bool CFaultyFileCalls::Enter(std::string call) {
  m_calls.push_back(std::move(call));
  // A fault number of 0 never matches, since counting starts at 1; that is how the counting run
  // records calls without faulting any.
  if (static_cast<int>(m_calls.size()) != m_faultAt) return false;
  // _exit skips destructors and atexit handlers, so the files stay as they were at this call;
  // status 0 matches what the parent waits for.
  if (m_fault == EFault::kCrashBefore) ::_exit(0);
  // kNone and kCrashAfter let the call through here; kCrashAfter ends the process in Leave
  // instead.
  if (m_fault != EFault::kFail) return false;
  errno = EIO;
  return true;
}

void CFaultyFileCalls::Leave() const {
  if (static_cast<int>(m_calls.size()) == m_faultAt && m_fault == EFault::kCrashAfter) ::_exit(0);
}

int CFaultyFileCalls::Open(const char* path, int flags, mode_t mode) {
  if (Enter(std::string("open ") + path)) return -1;
  const int fd = Platform::SystemFileCalls().Open(path, flags, mode);
  Leave();
  return fd;
}

ssize_t CFaultyFileCalls::Write(int fd, const void* data, size_t size) {
  if (Enter("write")) return -1;
  // Passing on at most m_writePiece bytes gives the caller short writes: with pieces of 16, a
  // 40-byte buffer takes three numbered write calls (16, 16, 8) if the caller loops until all is
  // written.
  const ssize_t n = Platform::SystemFileCalls().Write(fd, data, std::min(size, m_writePiece));
  Leave();
  return n;
}

int CFaultyFileCalls::Fchmod(int fd, mode_t mode) {
  if (Enter("fchmod")) return -1;
  const int result = Platform::SystemFileCalls().Fchmod(fd, mode);
  Leave();
  return result;
}

int CFaultyFileCalls::Fsync(int fd) {
  if (Enter("fsync")) return -1;
  const int result = Platform::SystemFileCalls().Fsync(fd);
  Leave();
  return result;
}

int CFaultyFileCalls::Close(int fd) {
  if (Enter("close")) {
    // A failed close still releases the descriptor, as the system's does.
    Platform::SystemFileCalls().Close(fd);
    errno = EIO;
    return -1;
  }
  const int result = Platform::SystemFileCalls().Close(fd);
  Leave();
  return result;
}

int CFaultyFileCalls::Rename(const char* from, const char* to) {
  if (Enter(std::string("rename ") + from + " " + to)) return -1;
  const int result = Platform::SystemFileCalls().Rename(from, to);
  // Set only when the real rename succeeds, so a failed rename leaves it false.
  if (result == 0) m_renamed = true;
  Leave();
  return result;
}

int CFaultyFileCalls::Unlink(const char* path) {
  if (Enter(std::string("unlink ") + path)) return -1;
  const int result = Platform::SystemFileCalls().Unlink(path);
  Leave();
  return result;
}

namespace {

const char* FaultName(EFault fault) {
  switch (fault) {
    case EFault::kFail: return "failure of";
    case EFault::kCrashBefore: return "crash before";
    case EFault::kCrashAfter: return "crash after";
    default: return "no fault at";
  }
}

}  // namespace

void ForEachFileCallFault(const std::function<void()>& prepare, const std::function<void()>& save,
                          const std::function<void(const FaultRun&)>& check, bool withCrashes,
                          size_t writePiece) {
  std::vector<std::string> calls;
  prepare();
  {
    CFaultyFileCalls counting(0, EFault::kNone, writePiece);
    save();
    calls = counting.Calls();
  }
  const auto rename = std::find_if(calls.begin(), calls.end(),
                                   [](const std::string& call) { return call.rfind("rename ", 0) == 0; });
  ASSERT_NE(rename, calls.end()) << "the save replaced nothing";
  // One-based like the call numbers: with calls open, write, fsync, close, rename, renameAt is 5.
  const int renameAt = static_cast<int>(rename - calls.begin()) + 1;
  // The clean run is checked first, as neither crashed nor failed before the rename.
  check({"no fault", false, true});

  std::vector<EFault> faults = {EFault::kFail};
  if (withCrashes) faults.insert(faults.end(), {EFault::kCrashBefore, EFault::kCrashAfter});
  for (EFault fault : faults) {
    for (int at = 1; at <= static_cast<int>(calls.size()); ++at) {
      // With renameAt 5, a failure or a crash before call 5 leaves the target unreplaced, while a
      // crash after call 5 or any fault at call 6 or later counts as replaced.
      const FaultRun run{std::string(FaultName(fault)) + " call " + std::to_string(at) + " (" +
                             calls[static_cast<size_t>(at - 1)] + ")",
                         fault != EFault::kFail,
                         fault == EFault::kCrashAfter ? at >= renameAt : at > renameAt};
      // Every run starts from the same prepared state, so earlier runs leave nothing behind for
      // later ones.
      prepare();
      if (fault == EFault::kFail) {
        CFaultyFileCalls faulty(at, fault, writePiece);
        save();
      } else {
        // A crash ends the whole process, so it happens in a forked copy and the test process goes
        // on.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << run.what;
        if (child == 0) {
          // Nothing of the test runs on in the child: it ends here, whatever happens.
          try {
            CFaultyFileCalls faulty(at, fault, writePiece);
            save();
          } catch (...) {
          }
          ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child) << run.what;
        // The child ends with 0 both on a scripted crash and after the save, so a signal or any
        // other status means the save really crashed.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.what;
      }
      check(run);
    }
  }
}

}  // namespace KvTest
