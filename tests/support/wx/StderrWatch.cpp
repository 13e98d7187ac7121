#include "tests/support/wx/StderrWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <utility>

namespace {

constexpr int kAnswerTimeoutMs = 10000;
// Where the reader stops growing a line with no end: a line worth keeping is
// a short message.
constexpr std::size_t kLongestLine = 64 * 1024;

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// The reader's whole life: copies the pipe to its own standard error (the real
// one) and answers each request with the lines kept since the last. Ends when
// every writer has closed the pipe.
[[noreturn]] void Read(int data, int requests, int replies, const std::vector<std::string>& words) {
  std::signal(SIGPIPE, SIG_IGN);
  fcntl(data, F_SETFL, fcntl(data, F_GETFL) | O_NONBLOCK);
  std::string line;
  std::string kept;
  // Reads until the pipe is empty; false once it has ended.
  auto drain = [&] {
    char buffer[4096];
    for (;;) {
      const ssize_t count = read(data, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return errno == EAGAIN;
      if (count == 0) return false;
      // Whoever reads the real standard error may have gone; the copy is then
      // lost, but the lines are still kept.
      WriteAll(STDERR_FILENO, buffer, static_cast<std::size_t>(count));
      for (ssize_t i = 0; i < count; ++i) {
        if (buffer[i] == '\n') {
          for (const std::string& word : words) {
            if (line.find(word) == std::string::npos) continue;
            kept += line + '\n';
            break;
          }
          line.clear();
        } else if (buffer[i] != '\0' && line.size() < kLongestLine) {
          line += buffer[i];
        }
      }
    }
  };
  bool asking = true;
  for (;;) {
    pollfd fds[2] = {{data, POLLIN, 0}, {asking ? requests : -1, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents != 0 && !drain()) break;
    if (fds[1].revents != 0) {
      char request = 0;
      const ssize_t count = read(requests, &request, 1);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        asking = false;
        continue;
      }
      // All the asker wrote before asking is in the pipe by now.
      const bool open = drain();
      kept += '\0';
      WriteAll(replies, kept.data(), kept.size());
      kept.clear();
      if (!open) break;
    }
  }
  _exit(0);
}

}  // namespace

namespace KvTest {

CStderrWatch::CStderrWatch(std::vector<std::string> words) : m_words(std::move(words)) {
  int data[2];
  int requests[2];
  int replies[2];
  if (pipe2(data, O_CLOEXEC) != 0) {
    m_fault = "no pipe for the standard error";
    return;
  }
  if (pipe2(requests, O_CLOEXEC) != 0 || pipe2(replies, O_CLOEXEC) != 0) {
    m_fault = "no pipe to the reader of the standard error";
    return;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  m_reader = fork();
  if (m_reader < 0) {
    m_fault = "no reader of the standard error";
    return;
  }
  if (m_reader == 0) {
    close(data[1]);
    close(requests[1]);
    close(replies[0]);
    close(STDIN_FILENO);
    close(STDOUT_FILENO);
    Read(data[0], requests[0], replies[1], m_words);
  }
  close(data[0]);
  close(requests[0]);
  close(replies[1]);
  m_requests = requests[1];
  m_replies = replies[0];
  m_realStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (m_realStderr < 0 || dup2(data[1], STDERR_FILENO) < 0) m_fault = "the standard error could not be redirected";
  close(data[1]);
}

CStderrWatch::~CStderrWatch() {
  if (m_realStderr >= 0) {
    std::fflush(stderr);
    dup2(m_realStderr, STDERR_FILENO);
    close(m_realStderr);
  }
  if (m_requests >= 0) close(m_requests);
  if (m_replies >= 0) close(m_replies);
  if (m_reader <= 0) return;
  // The reader ends as soon as it has copied the rest: at once, unless a
  // process this one started still holds the pipe, whose output it then goes
  // on copying on its own.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (waitpid(m_reader, nullptr, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

std::vector<std::string> CStderrWatch::TakeLines() {
  if (!m_fault.empty()) return {m_fault};
  std::fflush(stderr);
  const char request = '?';
  if (!WriteAll(m_requests, &request, 1)) {
    m_fault = "the reader of the standard error has gone";
    return {m_fault};
  }
  std::string reply;
  for (;;) {
    pollfd fd = {m_replies, POLLIN, 0};
    const int ready = poll(&fd, 1, kAnswerTimeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    char buffer[4096];
    ssize_t count = 0;
    if (ready > 0) {
      count = read(m_replies, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
    }
    if (count <= 0) {
      m_fault = "the reader of the standard error did not answer";
      return {m_fault};
    }
    reply.append(buffer, static_cast<std::size_t>(count));
    if (reply.back() == '\0') break;
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = reply.find('\n'); end != std::string::npos; end = reply.find('\n', start)) {
    lines.push_back(reply.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace KvTest
