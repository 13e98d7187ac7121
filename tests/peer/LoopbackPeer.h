#pragma once
// A scripted trading server on 127.0.0.1 for tests: it accepts the client,
// records every frame it receives, runs the login (a greeting status, then
// status 1 or 2 for the login), answers the compression request and from then
// on sends sync-flushed zlib blocks, sends pings and checks their answers, and
// injects faults. It can also stand in front of itself as a SOCKS v.4, SOCKS
// v.5 or HTTPS proxy. Tests wait on what it received, with time-outs.
//
// It shares no code with the client, so that it checks the client's bytes
// rather than repeating them.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace KvTest {

// The frames of the protocol, byte for byte.
std::string Frame(const std::vector<std::string>& fieldsWithSeparators);
std::string StatusFrame(const std::string& code);  // FS "200" GS code FS
// FS "100" GS "1" US user US password FS
std::string LoginFrame(const std::string& user, const std::string& password);

enum class ProxyKind { kNone, kSocks4, kSocks5, kHttps };

struct PeerOptions {
  // The port on 127.0.0.1; 0: any free one (GetPort tells which).
  uint16_t port = 0;
  // Sent as a status when a client connects ("2003", "2004", "2007"); empty:
  // nothing.
  std::string greeting = "2003";
  // A login with these credentials gets status 1, any other status 2.
  std::string user = "user";
  std::string password = "secret";
  bool answerLogin = true;
  // Answers a compression request with status 1000 and compresses what it
  // sends from then on; the frames below follow the status in the same write.
  bool answerCompression = true;
  std::vector<std::string> framesAfterCompression;
  // Runs this proxy's handshake on each connection before the server speaks.
  ProxyKind proxy = ProxyKind::kNone;
  // Replies for the handshake's steps in order (SOCKS v.5: greeting, then the
  // credentials when asked, then the request); a step without one gets the
  // granting reply.
  std::vector<std::string> proxyReplies;
  // Called on the peer's thread for every frame received, after the login and
  // compression answers above: the place to script the server's replies
  // (catalog, snapshots, order results) with SendFrames.
  std::function<void(class CLoopbackPeer& peer, const std::string& frame)> onFrame;
};

class CLoopbackPeer {
 public:
  explicit CLoopbackPeer(PeerOptions options = {});
  CLoopbackPeer(const CLoopbackPeer&) = delete;
  CLoopbackPeer& operator=(const CLoopbackPeer&) = delete;
  ~CLoopbackPeer();

  uint16_t GetPort() const { return m_port; }

  // Waits (at most `ms`); true when it came.
  bool WaitForConnections(size_t count, int ms);
  // Connections that ended, by either side.
  bool WaitForDisconnections(size_t count, int ms);
  bool WaitForFrameCount(size_t count, int ms);
  bool WaitForFrame(const std::string& frame, int ms);
  // The bytes a proxy handshake step received, once there are `count` steps.
  bool WaitForProxySteps(size_t count, int ms);

  size_t GetConnectionCount() const;
  size_t GetDisconnectionCount() const;
  std::vector<std::string> GetFrames() const;
  size_t CountFrames(const std::string& frame) const;
  // Forgets the frames received so far, so that a long run of sessions holds
  // only the latest one's; the counts of connections stay.
  void ClearFrames();
  std::vector<std::string> GetProxySteps() const;
  // Bytes that came outside any frame (before an opening FS).
  std::string GetStrayBytes() const;
  bool IsCompressing() const;

  // To the connected client. SendFrames compresses (one sync flush, in blocks
  // of at most 65535 bytes) once compression is on.
  bool SendRaw(const std::string& bytes);
  bool SendFrames(const std::string& frames);
  // Compresses with one sync flush, continuing the connection's zlib stream,
  // and starts compressing when it is not yet on. Cuts the compressed bytes
  // into blocks at the given offsets.
  std::string CompressToBlocks(const std::string& frames, const std::vector<size_t>& cuts = {});
  static std::string Block(const std::string& bytes);
  // Sends FS "100" GS "50" US time FS and waits for FS "200" GS "50" US time FS.
  bool PingAndCheck(const std::string& time, int ms);

  // Faults. The drops may also be asked from the frame hook.
  void CloseConnection();
  // Closes with a reset instead of the orderly end of stream.
  void ResetConnection();
  // Stops taking the client's bytes, so that its sends back up.
  void StopReading();

  // A port on which nothing listens.
  static uint16_t UnusedPort();

 private:
  struct Connection;

  void Run();
  void Accept();
  void ReadClient();
  void OnFrame(const std::string& frame);
  void StartCompression();
  bool RunProxyHandshake(int fd);
  bool ReadExact(int fd, std::string& out, size_t n);
  bool ReadUntil(int fd, std::string& out, char terminator);
  std::string NextProxyReply(const std::string& granted);
  void DropConnection(bool reset);
  bool SendLocked(const std::string& bytes);
  std::string CompressToBlocksLocked(const std::string& frames, const std::vector<size_t>& cuts);
  // 1 close, 2 reset: done by the peer's thread, which owns the socket.
  void RequestDrop(int action);

  PeerOptions m_options;
  int m_listen = -1;
  uint16_t m_port = 0;
  int m_wake[2] = {-1, -1};

  mutable std::mutex m_mutex;  // guards what the test thread reads
  std::condition_variable m_changed;
  size_t m_connections = 0;
  size_t m_disconnections = 0;
  std::vector<std::string> m_frames;
  std::vector<std::string> m_proxySteps;
  std::string m_stray;
  bool m_stopReading = false;
  bool m_stopping = false;
  int m_pendingAction = 0;

  mutable std::mutex m_sendMutex;  // guards the connection's socket and zlib stream
  std::unique_ptr<Connection> m_connection;
  std::string m_input;  // IO thread only
  size_t m_proxyReplyIndex = 0;

  std::thread m_thread;
};

// A listening port whose queue is full, so that a connection to it is never
// answered: the client's connect waits until it gives up or is stopped.
class CSilentListener {
 public:
  CSilentListener();
  ~CSilentListener();
  uint16_t GetPort() const { return m_port; }

 private:
  int m_listen = -1;
  std::vector<int> m_fillers;
  uint16_t m_port = 0;
};

}  // namespace KvTest
