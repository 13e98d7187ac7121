#include "comm/Client.h"

#include <cstring>
#include <exception>
#include <vector>

#include "comm/InterruptedException.h"
#include "foundation/Exception.h"
#include "comm/MessageBuilder.h"
#include "comm/MessageReader.h"
#include "comm/Protocol.h"
#include "comm/ProxyHandshake.h"
#include "comm/TcpInputStream.h"
#include "platform/CodePage1251.h"
#include "platform/ThreadHandle.h"
#include "platform/Utf8.h"

namespace KvComm2 {
namespace {

using StatusCode::kLoginAccepted;
using StatusCode::kLoginRefused;
// A request that cannot be handed to the network within this long means the
// server has stopped reading; the connection is then dropped.
constexpr DWORD kSendDeadlineMs = 5000;

// FS "100" GS code: the head of every request of the terminal.
CMessageBuilder RequestHead(int code, size_t capacity = 16) {
  CMessageBuilder message(capacity);
  message.AppendFSInt(MessageType::kRequest).AppendGSInt(code);
  return message;
}

// FS "100" GS "1000" FS, and the same with the mode fields "2", "0", "0".
const std::string kCompressionRequest = RequestHead(RequestCode::kCompression).AppendFS(nullptr).GetBytes();
const std::string kCompressionRequestMode2 =
    RequestHead(RequestCode::kCompression).AppendUS("2").AppendUS("0").AppendUS("0").AppendFS(nullptr).GetBytes();
// FS "100" GS "1" US: a password login, never written to the log.
const std::string kLoginPrefix = RequestHead(RequestCode::kLogin).AppendUS(nullptr).GetBytes();
const size_t kLoginPrefixLength = kLoginPrefix.size();

constexpr wchar_t kLoopWhere[] = L"KvComm2::CClient::objectThreadProc";
constexpr wchar_t kLoopInterrupted[] = L"Client message loop interrupted by EventShutdown";

std::wstring Number(int value) { return std::to_wstring(value); }

}  // namespace

CClient::CClient() {
  m_socket.SetStopTest([this] { return GetStopEvent().Wait(0); });
}

CClient::~CClient() {
  try {
    Shutdown();
  } catch (...) {
  }
}

bool CClient::Connect(const CServerSettings& server, const CProxyServerSettings* proxy) {
  // The old thread reads the settings; it is stopped before they change.
  try {
    Shutdown();
  } catch (...) {
    return false;
  }
  SetServerSettings(server);
  SetProxySettings(proxy);
  return Restart();
}

bool CClient::Restart() {
  try {
    Shutdown();
    Start();
    return true;
  } catch (...) {
    return false;
  }
}

bool CClient::Shutdown() {
  // The communication thread cannot wait for its own end: asked from a
  // handler, it only asks, and the loop ends at its next stop test.
  if (Platform::CurrentThreadId() == m_threadId.load()) {
    GetStopEvent().Set();
    return true;
  }
  if (IsRunning()) Log(L"\nSHUTDOWN: Initiated\n");
  Stop(INFINITE);
  return true;
}

bool CClient::Write(const char* bytes, int length, bool log) {
  if (bytes == nullptr) return false;
  if (length == -1) length = static_cast<int>(std::strlen(bytes));
  if (length < 0) return false;
  CScopedLock lock(m_writeLock);
  if (log) {
    if (length > static_cast<int>(kLoginPrefixLength) && std::memcmp(bytes, kLoginPrefix.data(), kLoginPrefixLength) == 0)
      Log(L"\n\nOut: *login/password*");
    else
      Log(L"\n\nOut: ", bytes, static_cast<size_t>(length));
  }
  m_counters.Add(kBytesWritten, static_cast<uint32_t>(length));
  int sent = 0;
  const int result = m_socket.Send(bytes, length, kSendDeadlineMs, &sent);
  if (result == -1) {
    const int error = m_socket.GetSystemError();
    Log(L"\nFAILED: WRITE " + Number(result) + L", WSAError:" + Number(error) + L"\n");
    // Part of the message is on the wire, or the server has stopped reading:
    // either way the stream is out of step, and the reader ends the connection.
    if (sent > 0 || error == Platform::SocketError::kTimedOut) m_socket.Abort();
  }
  return result != -1;
}

bool CClient::RequestCompression() { return Write(kCompressionRequest.c_str(), -1, true); }

bool CClient::RequestCompressionMode2() { return Write(kCompressionRequestMode2.c_str(), -1, true); }

bool CClient::LoginByPassword(const std::string* password) {
  const CServerSettings server = GetServerSettings();
  CMessageBuilder message = RequestHead(RequestCode::kLogin, 128);
  message.AppendUSString(Platform::WideToCp1251(server.user));
  message.AppendUSString(password != nullptr ? *password : Platform::WideToCp1251(server.password));
  message.AppendFS(nullptr);
  return Write(message.GetData(), static_cast<int>(message.GetLength()), true);
}

bool CClient::LoginByCertificate() {
  CMessageBuilder message = RequestHead(RequestCode::kLogin, 128);
  message.AppendUSString(Platform::WideToCp1251(GetLoginSettings().identity));
  message.AppendFS(nullptr);
  Log(L"\n\nOut: *login with certificate*");
  return Write(message.GetData(), static_cast<int>(message.GetLength()), false);
}

CServerSettings CClient::GetServerSettings() const {
  CScopedLock lock(m_settingsLock);
  return m_server;
}

void CClient::SetServerSettings(const CServerSettings& settings) {
  CScopedLock lock(m_settingsLock);
  m_server = settings;
}

CLoginSettings CClient::GetLoginSettings() const {
  CScopedLock lock(m_settingsLock);
  return m_login;
}

void CClient::SetLoginSettings(const CLoginSettings& settings) {
  CScopedLock lock(m_settingsLock);
  m_login = settings;
}

void CClient::SetProxySettings(const CProxyServerSettings* proxy) {
  CScopedLock lock(m_settingsLock);
  m_proxyOn = proxy != nullptr;
  m_proxy = proxy != nullptr ? *proxy : CProxyServerSettings();
}

bool CClient::GetProxySettings(CProxyServerSettings& proxy) const {
  CScopedLock lock(m_settingsLock);
  proxy = m_proxy;
  return m_proxyOn;
}

void CClient::SetLog(const wchar_t* namePrefix, bool flush, const wchar_t* directory, CCommLog::Clock clock) {
  std::unique_ptr<CCommLog> log;
  if (namePrefix != nullptr) log = std::make_unique<CCommLog>(namePrefix, flush, directory, std::move(clock));
  CScopedLock lock(m_logLock);
  m_log = std::move(log);
}

bool CClient::HasLog() const {
  CScopedLock lock(m_logLock);
  return m_log != nullptr;
}

void CClient::Log(const std::wstring& text, const char* data, size_t length) {
  CScopedLock lock(m_logLock);
  if (m_log) m_log->Write(text, data, length);
}

void CClient::LogMessage(const std::wstring& text, const CMessage& message) {
  CScopedLock lock(m_logLock);
  if (m_log) m_log->WriteMessage(text, message);
}

int CClient::ConnectSocket(std::wstring& proxyRefusal) {
  const CServerSettings server = GetServerSettings();
  CProxyServerSettings proxy;
  const bool proxyOn = GetProxySettings(proxy);
  {
    // A request written meanwhile must never reach a reused descriptor.
    CScopedLock lock(m_writeLock);
    if (m_socket.IsValid()) m_socket.Close();
    if (!m_socket.Create()) return -1;
  }
  if (!server.version.empty()) Log(L"Version - " + server.version);
  Log(L"\n\nConnecting...");
  if (!proxyOn || proxy.type == CProxyServerSettings::kNone) return m_socket.Connect(server.host, server.port);
  return ConnectViaProxy(m_socket, server.host, server.port, proxy, &proxyRefusal);
}

DWORD CClient::Run() {
  // Every way out, a failed connect or whatever ends the loop, goes through
  // the one teardown below, so the owner hears of the end exactly once.
  m_threadId = Platform::CurrentThreadId();
  try {
    OnThreadStart();
    m_loginEvent.Reset();
    m_counters.Zero();
    std::wstring proxyRefusal;
    const int result = ConnectSocket(proxyRefusal);
    if (result != 0 && !proxyRefusal.empty()) {
      // The socket had no error: the proxy's answer is what the user needs.
      Log(L"\nFAILED: Connection failed: " + Number(result) + L", Proxy: " + proxyRefusal + L"\n");
    } else if (result != 0) {
      Log(L"\nFAILED: Connection failed: " + Number(result) + L", WSAError:" +
          Number(m_socket.GetSystemError()) + L"\n");
    } else {
      Log(L"OK\n");
      ReadMessages();
    }
  } catch (const CInterruptedException& e) {
    Log(std::wstring(L"\n\nShutDown: ") + e.GetWhat());
  } catch (const Win32::CException& e) {
    Log(std::wstring(L"\n\nException: ") + e.GetWhat());
  } catch (const std::exception& e) {
    Log(L"\n\nException: " + Platform::Utf8ToWide(e.what()));
  } catch (...) {
    Log(L"\n\nException: unknown exception");
  }
  Teardown();
  m_threadId = 0;
  return 0;
}

void CClient::ReadMessages() {
  CTcpInputStream stream(m_socket);
  CMessageReader reader(&stream, &m_counters);
  OnConnected();
  for (;;) {
    if (GetStopEvent().Wait(0)) throw CInterruptedException(kLoopWhere, kLoopInterrupted);
    CMessagePtr message = reader.GetMessage(&GetStopEvent(), true);
    Dispatch(*message);
    OnMessageProcessed(m_counters.Snapshot());
  }
}

void CClient::Dispatch(CMessage& message) {
  LogMessage(L"\n\nIn: ", message);
  const int type = message.GetType();
  bool handled = false;
  if (type == MessageType::kRequest && message.GetInt(1) == RequestCode::kPing) {
    handled = OnPing(message);
  } else if (type == MessageType::kStatus) {
    const int code = message.GetInt(1);
    if (code != kLoginAccepted && code != kLoginRefused) {
      OnMessage(message);
      return;
    }
    if (code == kLoginAccepted) m_loginEvent.Set();
    handled = OnLoginResult(code - 1);
    // A refusal also reaches OnMessage, which reports it.
    if (code == kLoginRefused) handled = false;
  }
  if (!handled) OnMessage(message);
}

bool CClient::OnPing(CMessage& message) {
  std::vector<char> answer;
  message.CopyTo(answer);
  // The server's request comes back as a status: "100" becomes "200".
  answer[1] = WireText<MessageType::kStatus>()[0];
  return Write(answer.data(), static_cast<int>(answer.size()), true);
}

void CClient::Teardown() {
  try {
    m_loginEvent.Reset();
    {
      CScopedLock lock(m_writeLock);
      if (m_socket.IsValid()) m_socket.Close();
    }
  } catch (...) {
  }
  try {
    OnDisconnected();
  } catch (...) {
  }
  m_counters.Zero();
}

}  // namespace KvComm2
