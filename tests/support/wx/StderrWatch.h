#pragma once
// Some libraries write their complaints straight to the standard error with
// fprintf, past any log handler: pixman's "*** BUG *** In
// pixman_region32_init_rect: Invalid rectangle passed". To see them, a pipe
// goes behind descriptor 2, and a reader process behind it copies every byte
// to the real standard error, in order, and keeps the lines that name one of
// its words.
// A process, not a thread: what a crashing test writes last (a sanitizer's
// report, an abort's reason) still reaches the real standard error.

#include <string>
#include <sys/types.h>
#include <vector>

namespace KvTest {

class CStderrWatch {
 public:
  // Starts watching for lines that contain any of the words. Call while the
  // process has one thread, before anything else writes to descriptor 2.
  explicit CStderrWatch(std::vector<std::string> words);
  // Puts the real standard error back; the reader ends when the pipe closes.
  ~CStderrWatch();
  CStderrWatch(const CStderrWatch&) = delete;
  CStderrWatch& operator=(const CStderrWatch&) = delete;

  // The lines with a word written since the last call, once the reader has
  // read all that this process wrote to descriptor 2 before the call. A
  // reader that could not be started or does not answer gives a line saying
  // so: a look that could not be taken is no clean result.
  std::vector<std::string> TakeLines();

 private:
  const std::vector<std::string> m_words;
  std::string m_fault;  // why nothing is watched, when that is so
  pid_t m_reader = -1;
  int m_realStderr = -1;
  int m_requests = -1;  // one byte asks the reader for its lines
  int m_replies = -1;   // the lines, each ending in '\n', then '\0'
};

}  // namespace KvTest
