#pragma once
// The terminal's connection to the trading server: one communication thread
// per connection that connects (directly or through a proxy), reads the
// stream message by message, answers the server's pings, recognises the
// login result and hands every other message to the handlers below. Writes
// run on the caller's thread under the write lock.
//
// Nothing here waits without watching the thread's stop event, so Disconnect
// returns promptly whatever the network does.

#include <atomic>
#include <memory>
#include <string>

#include "comm/ByteCounters.h"
#include "comm/CommLog.h"
#include "comm/Message.h"
#include "comm/ProxyServerSettings.h"
#include "comm/ServerSettings.h"
#include "comm/TcpSocket.h"
#include "foundation/CriticalSection.h"
#include "foundation/Event.h"
#include "foundation/Thread.h"

namespace KvComm2 {

class CClient : public CThread {
 public:
  CClient();
  // Stops the thread and waits for it. A derived class whose handlers use its
  // own members must call Shutdown in its own destructor, before they go.
  ~CClient() override;

  // Takes the settings (and the proxy when given) and starts a new thread;
  // false when that fails.
  bool Connect(const CServerSettings& server, const CProxyServerSettings* proxy);
  bool Restart();
  // Stops the thread and waits for its end; on the communication thread
  // itself (from a handler) it only asks the thread to stop.
  bool Shutdown();
  bool Disconnect() { return Shutdown(); }

  bool IsConnected() { return IsRunning(); }
  bool IsLoggedIn() { return m_loginEvent.Wait(0); }

  // Sends a message (length -1: a NUL-terminated string). True when every
  // byte went out; a send that could not finish ends the connection, since
  // the server would read the rest of the stream out of step.
  bool Write(const char* bytes, int length, bool log);
  bool RequestCompression();
  bool RequestCompressionMode2();
  // FS "100" GS "1" US user US password FS; `password` (bytes, may be null)
  // replaces the stored one.
  virtual bool LoginByPassword(const std::string* password);
  virtual bool LoginByCertificate();

  CServerSettings GetServerSettings() const;
  void SetServerSettings(const CServerSettings& settings);
  CLoginSettings GetLoginSettings() const;
  void SetLoginSettings(const CLoginSettings& settings);
  // Null clears the proxy (and stores the default record).
  void SetProxySettings(const CProxyServerSettings* proxy);
  // Copies the record out; true when the proxy is on.
  bool GetProxySettings(CProxyServerSettings& proxy) const;
  ByteCounts GetCounters() const { return m_counters.Snapshot(); }
  // Replaces the connection log; a null prefix leaves none.
  void SetLog(const wchar_t* namePrefix, bool flush = false, const wchar_t* directory = nullptr,
              CCommLog::Clock clock = {});
  bool HasLog() const;

 protected:
  DWORD Run() override;

  // Called on the communication thread.
  virtual bool OnPing(CMessage& message);
  virtual bool OnMessage(CMessage& message) = 0;
  // 0 accepted, 1 refused; true when it took the message.
  virtual bool OnLoginResult(int result) = 0;
  virtual void OnDisconnected() = 0;
  virtual bool OnCertificateLogin() { return false; }
  virtual bool OnStatusText(const std::wstring&) { return false; }
  virtual void OnConnected() {}
  virtual void OnThreadStart() {}
  virtual void OnMessageProcessed(const ByteCounts&) {}

  void Log(const std::wstring& text, const char* data = nullptr, size_t length = 0);
  void LogMessage(const std::wstring& text, const CMessage& message);

 private:
  // A proxy that refused leaves what it answered in `proxyRefusal`.
  int ConnectSocket(std::wstring& proxyRefusal);
  void ReadMessages();
  void Dispatch(CMessage& message);
  void Teardown();

  CTcpSocket m_socket;
  CCriticalSection m_writeLock;  // one sender at a time; guards the socket's replacement
  mutable CCriticalSection m_logLock;
  std::unique_ptr<CCommLog> m_log;
  mutable CCriticalSection m_settingsLock;
  CServerSettings m_server;
  CLoginSettings m_login;
  CManualResetEvent m_loginEvent{false};
  bool m_proxyOn = false;
  CProxyServerSettings m_proxy;
  CByteCounters m_counters;
  std::atomic<DWORD> m_threadId{0};  // the communication thread's, while it runs
};

}  // namespace KvComm2
