#include "tests/peer/LoopbackPeer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

namespace KvTest {
namespace {

constexpr char kFS = 0x1C;
constexpr char kGS = 0x1D;
constexpr char kUS = 0x1F;
// Each handshake read waits up to this long, and so does a requested drop.
constexpr int kHandshakeWaitMs = 5000;
// The largest length a two-byte block header can hold.
constexpr size_t kMaxBlock = 65535;
// Small, so that a client's sends back up soon once the peer stops reading.
constexpr int kReceiveBuffer = 8 * 1024;

const std::string kLoginPrefix = std::string{kFS} + "100" + kGS + "1" + kUS;
// Only matches when the next character is FS or US, as checked in OnFrame.
const std::string kCompressionPrefix = std::string{kFS} + "100" + kGS + "1000";

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Port 0 takes any free port; a given port is taken again at once after a
// previous run, so that a demo server can be restarted on its port.
int ListenOn(uint16_t& port, int backlog, int receiveBuffer) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("loopback peer: socket failed");
  // Set on the listener before listen, so accepted connections take the small buffer.
  if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  const int reuse = 1;
  if (port != 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address = Loopback(port);
  socklen_t size = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(fd);
    throw std::runtime_error("loopback peer: cannot listen on 127.0.0.1");
  }
  // The kernel's chosen port is read back, so callers that passed 0 learn it.
  port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

// Each part must already carry its leading separator; only the enclosing FS bytes are added.
std::string Frame(const std::vector<std::string>& fieldsWithSeparators) {
  std::string out{kFS};
  for (const std::string& part : fieldsWithSeparators) out += part;
  return out + kFS;
}

std::string StatusFrame(const std::string& code) { return std::string{kFS} + "200" + kGS + code + kFS; }

std::string LoginFrame(const std::string& user, const std::string& password) {
  return kLoginPrefix + user + kUS + password + kFS;
}

struct CLoopbackPeer::Connection {
  explicit Connection(int socket) : fd(socket) {
    // Each connection has one deflate stream used across all its compressed sends, so the client
    // must inflate it as a single continuous stream.
    if (deflateInit(&zlib, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::runtime_error("deflateInit failed");
  }
  ~Connection() { deflateEnd(&zlib); }

  int fd;
  z_stream zlib{};
  bool compressing = false;
};

CLoopbackPeer::CLoopbackPeer(PeerOptions options) : m_options(std::move(options)) {
  m_port = m_options.port;
  m_listen = ListenOn(m_port, 8, kReceiveBuffer);
  if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::close(m_listen);
    throw std::runtime_error("loopback peer: pipe failed");
  }
  // Started last, so Run sees the listener and pipe already set up.
  m_thread = std::thread([this] { Run(); });
}

CLoopbackPeer::~CLoopbackPeer() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  // The pipe byte makes poll return at once rather than after its one-second timeout. The join
  // comes before the descriptors the thread polls are closed.
  const char wake = 's';
  (void)!::write(m_wake[1], &wake, 1);
  m_thread.join();
  m_connection.reset();
  ::close(m_listen);
  ::close(m_wake[0]);
  ::close(m_wake[1]);
}

void CLoopbackPeer::Run() {
  for (;;) {
    bool reading = false;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stopping) break;
      reading = !m_stopReading;
    }
    const int fd = m_connection ? m_connection->fd : -1;
    // poll ignores a negative descriptor. After StopReading, unread client data therefore stays in
    // the kernel buffers and the client's sends back up.
    pollfd entries[3] = {{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}, {reading ? fd : -1, POLLIN, 0}};
    // The 1000 ms timeout makes the loop recheck m_stopping even without a wake byte.
    if (::poll(entries, 3, 1000) < 0 && errno != EINTR) break;
    if (entries[0].revents != 0) {
      char drain[64];
      // The pipe is non-blocking, so this drains every queued byte and ends on EAGAIN.
      while (::read(m_wake[0], drain, sizeof drain) > 0) {
      }
      int action = 0;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping in 0 makes each request run once. Action 2 resets and any other nonzero value
        // closes.
        std::swap(action, m_pendingAction);
      }
      if (action != 0 && m_connection) DropConnection(action == 2);
    }
    if (entries[1].revents != 0) Accept();
    if (entries[2].revents != 0 && m_connection) ReadClient();
  }
  m_connection.reset();
}

void CLoopbackPeer::Accept() {
  const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  // A newer connection replaces the old one, which counts as a disconnection.
  if (m_connection) DropConnection(false);
  // The send timeout stops a client that never reads from blocking this thread forever.
  const timeval sendWait{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendWait, sizeof sendWait);
  const int noDelay = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
  {
    std::lock_guard<std::mutex> lock(m_sendMutex);
    m_connection = std::make_unique<Connection>(fd);
  }
  // Leftover bytes and the scripted proxy replies belong to the previous client.
  m_input.clear();
  m_proxyReplyIndex = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counted before the handshake, so a failed handshake shows as one connection and one
    // disconnection.
    ++m_connections;
  }
  m_changed.notify_all();
  if (m_options.proxy != ProxyKind::kNone && !RunProxyHandshake(fd)) {
    DropConnection(false);
    return;
  }
  if (!m_options.greeting.empty()) SendFrames(StatusFrame(m_options.greeting));
}

void CLoopbackPeer::ReadClient() {
  char buffer[4096];
  const ssize_t got = ::recv(m_connection->fd, buffer, sizeof buffer, 0);
  // recv gives 0 when the client closed; any error other than EINTR or EAGAIN also drops the
  // connection.
  if (got <= 0) {
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    DropConnection(false);
    return;
  }
  m_input.append(buffer, static_cast<size_t>(got));
  for (;;) {
    if (m_input.empty()) break;
    // Bytes before the next FS are kept as stray. Example: "ab" FS "1" FS FS "2" yields stray "ab"
    // and frame FS "1" FS, and FS "2" waits for more input.
    if (m_input[0] != kFS) {
      const size_t next = m_input.find(kFS);
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stray += m_input.substr(0, next);
      m_input.erase(0, next);
      continue;
    }
    const size_t end = m_input.find(kFS, 1);
    // An incomplete frame stays in m_input until later reads finish it.
    if (end == std::string::npos) break;
    const std::string frame = m_input.substr(0, end + 1);
    m_input.erase(0, end + 1);
    OnFrame(frame);
  }
}

void CLoopbackPeer::OnFrame(const std::string& frame) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Recorded before any answer, so a waiting test sees the frame even if the reply fails.
    m_frames.push_back(frame);
  }
  m_changed.notify_all();
  if (m_options.answerLogin && StartsWith(frame, kLoginPrefix)) {
    // The body is the text between the prefix and the final FS; the first US splits user from
    // password.
    const std::string body = frame.substr(kLoginPrefix.size(), frame.size() - kLoginPrefix.size() - 1);
    const size_t split = body.find(kUS);
    const bool accepted = split != std::string::npos && body.substr(0, split) == m_options.user &&
                          body.substr(split + 1) == m_options.password;
    SendFrames(StatusFrame(accepted ? "1" : "2"));
  } else if (m_options.answerCompression && StartsWith(frame, kCompressionPrefix) &&
             (frame[kCompressionPrefix.size()] == kFS || frame[kCompressionPrefix.size()] == kUS)) {
    StartCompression();
  }
  // The hook runs on the peer's thread after the built-in answers, so it may call RequestDrop.
  if (m_options.onFrame) m_options.onFrame(*this, frame);
}

void CLoopbackPeer::StartCompression() {
  std::lock_guard<std::mutex> lock(m_sendMutex);
  if (!m_connection || m_connection->compressing) return;
  std::string frames;
  for (const std::string& f : m_options.framesAfterCompression) frames += f;
  // The status frame stays uncompressed; only bytes sent after it go through deflate.
  std::string bytes = StatusFrame("1000");
  m_connection->compressing = true;
  // The status and the first block go out in one write.
  if (!frames.empty()) bytes += CompressToBlocksLocked(frames, {});
  SendLocked(bytes);
}

std::string CLoopbackPeer::NextProxyReply(const std::string& granted) {
  // Scripted replies are used in order. After they run out the granted reply is sent, and the
  // index still advances.
  if (m_proxyReplyIndex < m_options.proxyReplies.size()) return m_options.proxyReplies[m_proxyReplyIndex++];
  ++m_proxyReplyIndex;
  return granted;
}

bool CLoopbackPeer::ReadExact(int fd, std::string& out, size_t n) {
  // Appends exactly n bytes, or returns false on timeout, error or close; n of 0 succeeds at once.
  while (n > 0) {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, kHandshakeWaitMs) <= 0) return false;
    char buffer[512];
    const ssize_t got = ::recv(fd, buffer, std::min(n, sizeof buffer), 0);
    if (got <= 0) return false;
    out.append(buffer, static_cast<size_t>(got));
    n -= static_cast<size_t>(got);
  }
  return true;
}

bool CLoopbackPeer::ReadUntil(int fd, std::string& out, char terminator) {
  do {
    // One byte at a time, so nothing past the terminator is taken from the socket.
    if (!ReadExact(fd, out, 1)) return false;
  } while (out.back() != terminator);
  return true;
}

bool CLoopbackPeer::RunProxyHandshake(int fd) {
  const auto record = [this](const std::string& step) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_proxySteps.push_back(step);
    }
    m_changed.notify_all();
  };
  std::string step;
  switch (m_options.proxy) {
    case ProxyKind::kSocks4: {
      // Eight fixed bytes, then a NUL-terminated user id.
      if (!ReadExact(fd, step, 8) || !ReadUntil(fd, step, '\0')) return false;
      // 0.0.0.x with x not 0: a host name follows (SOCKS v.4a).
      if (step[4] == 0 && step[5] == 0 && step[6] == 0 && step[7] != 0 && !ReadUntil(fd, step, '\0')) return false;
      record(step);
      return SendRaw(NextProxyReply(std::string("\x00\x5A\x00\x00\x00\x00\x00\x00", 8)));
    }
    case ProxyKind::kSocks5: {
      if (!ReadExact(fd, step, 2) || !ReadExact(fd, step, static_cast<unsigned char>(step[1]))) return false;
      record(step);
      // By default the reply chooses the first method the client offered, or 0 if it offered none.
      const std::string choice = NextProxyReply(std::string{5, step.size() > 2 ? step[2] : '\0'});
      if (!SendRaw(choice)) return false;
      if (choice.size() > 1 && choice[1] == 2) {
        step.clear();
        // Reads version and user length, then the user plus the next length byte, then that many
        // password bytes.
        if (!ReadExact(fd, step, 2) || !ReadExact(fd, step, static_cast<unsigned char>(step[1]) + 1u) ||
            !ReadExact(fd, step, static_cast<unsigned char>(step.back())))
          return false;
        record(step);
        if (!SendRaw(NextProxyReply(std::string("\x01\x00", 2)))) return false;
      }
      step.clear();
      if (!ReadExact(fd, step, 4)) return false;
      const char type = step[3];
      // Address types 1 and 4 have fixed sizes, both counting a two-byte port. Type 3 reads a
      // length byte, then that many name bytes plus the port. Any other type fails the handshake.
      const bool read = type == 1   ? ReadExact(fd, step, 6)
                        : type == 4 ? ReadExact(fd, step, 18)
                        : type == 3 ? ReadExact(fd, step, 1) && ReadExact(fd, step, static_cast<unsigned char>(step[4]) + 2u)
                                    : false;
      if (!read) return false;
      record(step);
      return SendRaw(NextProxyReply(std::string("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10)));
    }
    case ProxyKind::kHttps: {
      // Reads up to the blank line ending the request headers, giving up after 64 KiB.
      while (step.size() < 4 || step.compare(step.size() - 4, 4, "\r\n\r\n") != 0)
        if (step.size() > 65536 || !ReadExact(fd, step, 1)) return false;
      record(step);
      return SendRaw(NextProxyReply("HTTP/1.1 200 Connection established\r\n\r\n"));
    }
    case ProxyKind::kNone: break;
  }
  return true;
}

void CLoopbackPeer::DropConnection(bool reset) {
  {
    std::lock_guard<std::mutex> lock(m_sendMutex);
    // Does nothing, and counts nothing, when there is no connection.
    if (!m_connection) return;
    if (reset) {
      // A zero linger makes close abort the connection instead of closing it in order.
      const linger abort{1, 0};
      ::setsockopt(m_connection->fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    ::close(m_connection->fd);
    m_connection.reset();
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_disconnections;
    // Cleared so the next client is read again.
    m_stopReading = false;
  }
  m_changed.notify_all();
}

// The caller must hold m_sendMutex. Loops over partial sends, and MSG_NOSIGNAL turns a closed
// client into a false result instead of SIGPIPE.
bool CLoopbackPeer::SendLocked(const std::string& bytes) {
  if (!m_connection) return false;
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t step = ::send(m_connection->fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (step < 0 && errno == EINTR) continue;
    // Also ends when the five-second send timeout expires.
    if (step <= 0) return false;
    sent += static_cast<size_t>(step);
  }
  return true;
}

bool CLoopbackPeer::SendRaw(const std::string& bytes) {
  std::lock_guard<std::mutex> lock(m_sendMutex);
  return SendLocked(bytes);
}

bool CLoopbackPeer::SendFrames(const std::string& frames) {
  std::lock_guard<std::mutex> lock(m_sendMutex);
  if (!m_connection) return false;
  return SendLocked(m_connection->compressing ? CompressToBlocksLocked(frames, {}) : frames);
}

std::string CLoopbackPeer::CompressToBlocks(const std::string& frames, const std::vector<size_t>& cuts) {
  std::lock_guard<std::mutex> lock(m_sendMutex);
  if (!m_connection) return std::string();
  // Marks the stream as compressing without sending the status frame, so a test can send the
  // returned blocks itself.
  m_connection->compressing = true;
  return CompressToBlocksLocked(frames, cuts);
}

std::string CLoopbackPeer::CompressToBlocksLocked(const std::string& frames, const std::vector<size_t>& cuts) {
  z_stream& z = m_connection->zlib;
  std::string compressed;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(frames.data()));
  z.avail_in = static_cast<uInt>(frames.size());
  char out[16384];
  do {
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = sizeof out;
    // Z_SYNC_FLUSH ends each call on a byte boundary, so the client can decode all of it without
    // waiting for more.
    deflate(&z, Z_SYNC_FLUSH);
    compressed.append(out, sizeof out - z.avail_out);
  } while (z.avail_out == 0);
  std::string blocks;
  size_t from = 0;
  // Cuts are offsets into the compressed bytes at which a block must end. Example: 100 bytes with
  // cuts {30} give blocks of 30 and 70. Cuts past the end are clamped, and a cut below the
  // previous one adds nothing.
  std::vector<size_t> ends(cuts);
  ends.push_back(compressed.size());
  for (size_t end : ends) {
    end = std::min(end, compressed.size());
    while (from < end) {
      // Example: 70000 bytes give blocks of 65535 and 4465.
      const size_t length = std::min(end - from, kMaxBlock);
      blocks += Block(compressed.substr(from, length));
      from += length;
    }
  }
  return blocks;
}

std::string CLoopbackPeer::Block(const std::string& bytes) {
  // Two-byte big-endian length first. Example: 300 bytes get 01 2C.
  std::string out{static_cast<char>((bytes.size() >> 8) & 0xFF), static_cast<char>(bytes.size() & 0xFF)};
  return out + bytes;
}

bool CLoopbackPeer::PingAndCheck(const std::string& time, int ms) {
  const std::string answer = std::string{kFS} + "200" + kGS + "50" + kUS + time + kFS;
  // Counted before sending, so an identical earlier answer cannot satisfy the wait.
  const size_t before = CountFrames(answer);
  if (!SendFrames(std::string{kFS} + "100" + kGS + "50" + kUS + time + kFS)) return false;
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] {
    return static_cast<size_t>(std::count(m_frames.begin(), m_frames.end(), answer)) > before;
  });
}

void CLoopbackPeer::RequestDrop(int action) {
  // From a frame hook the peer's own thread asks: it drops at once, since it
  // would wait in vain for itself.
  if (std::this_thread::get_id() == m_thread.get_id()) {
    DropConnection(action == 2);
    return;
  }
  // The count before the request lets the wait detect exactly one more disconnection. It returns
  // after up to 5 s even if none happens.
  size_t before = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    before = m_disconnections;
    m_pendingAction = action;
  }
  const char wake = 'd';
  (void)!::write(m_wake[1], &wake, 1);
  WaitForDisconnections(before + 1, kHandshakeWaitMs);
}

void CLoopbackPeer::CloseConnection() { RequestDrop(1); }

void CLoopbackPeer::ResetConnection() { RequestDrop(2); }

void CLoopbackPeer::StopReading() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Takes effect when the run thread next builds its poll set; DropConnection clears it.
    m_stopReading = true;
  }
  const char wake = 'r';
  (void)!::write(m_wake[1], &wake, 1);
}

template <typename Predicate>
static bool WaitOn(std::mutex& mutex, std::condition_variable& changed, int ms, Predicate ready) {
  std::unique_lock<std::mutex> lock(mutex);
  // The predicate is checked under the mutex; false means the time ran out first.
  return changed.wait_for(lock, std::chrono::milliseconds(ms), ready);
}

bool CLoopbackPeer::WaitForConnections(size_t count, int ms) {
  return WaitOn(m_mutex, m_changed, ms, [&] { return m_connections >= count; });
}

bool CLoopbackPeer::WaitForDisconnections(size_t count, int ms) {
  return WaitOn(m_mutex, m_changed, ms, [&] { return m_disconnections >= count; });
}

bool CLoopbackPeer::WaitForFrameCount(size_t count, int ms) {
  return WaitOn(m_mutex, m_changed, ms, [&] { return m_frames.size() >= count; });
}

bool CLoopbackPeer::WaitForFrame(const std::string& frame, int ms) {
  return WaitOn(m_mutex, m_changed, ms,
                [&] { return std::find(m_frames.begin(), m_frames.end(), frame) != m_frames.end(); });
}

bool CLoopbackPeer::WaitForProxySteps(size_t count, int ms) {
  return WaitOn(m_mutex, m_changed, ms, [&] { return m_proxySteps.size() >= count; });
}

size_t CLoopbackPeer::GetConnectionCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_connections;
}

size_t CLoopbackPeer::GetDisconnectionCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_disconnections;
}

std::vector<std::string> CLoopbackPeer::GetFrames() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_frames;
}

size_t CLoopbackPeer::CountFrames(const std::string& frame) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<size_t>(std::count(m_frames.begin(), m_frames.end(), frame));
}

void CLoopbackPeer::ClearFrames() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Swapping with an empty vector also frees the memory.
  std::vector<std::string>().swap(m_frames);
}

std::vector<std::string> CLoopbackPeer::GetProxySteps() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_proxySteps;
}

std::string CLoopbackPeer::GetStrayBytes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_stray;
}

bool CLoopbackPeer::IsCompressing() const {
  // compressing lives with the connection, so it is read under the send mutex.
  std::lock_guard<std::mutex> lock(m_sendMutex);
  return m_connection && m_connection->compressing;
}

uint16_t CLoopbackPeer::UnusedPort() {
  uint16_t port = 0;
  ::close(ListenOn(port, 1, 0));
  return port;
}

CSilentListener::CSilentListener() {
  // No peer thread runs here, and nothing ever accepts on this socket.
  m_listen = ListenOn(m_port, 0, 0);
  // A backlog of 0 still queues one connection; with the queue full, the
  // kernel drops further connection requests unanswered.
  for (int i = 0; i < 2; ++i) {
    // Non-blocking, so the constructor does not wait for a connect that never completes.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(m_port);
    ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    m_fillers.push_back(fd);
  }
}

CSilentListener::~CSilentListener() {
  for (int fd : m_fillers) ::close(fd);
  ::close(m_listen);
}

}  // namespace KvTest
