/*
 * Bridges the communication thread to the controller. Each callback wraps what it received in an
 * event stamped with the current connection number. It posts that event to the controller's queue
 * together with the thread's stop event. Start bumps that number and resets the login flag.
 * Compression is requested after login, and sends either write raw bytes or wrap a frame in the
 * envelope.
 */
#include "controller/ControllerClient.h"

#include <memory>

#include "comm/Protocol.h"
#include "controller/BaseController.h"
#include "controller/ControllerEvent.h"
#include "platform/CodePage1251.h"

namespace {

constexpr const char* kPlainBody = KvComm2::WireText<KvComm2::EnvelopeKind::kPlain>();
constexpr const char* kEncryptedBody = KvComm2::WireText<KvComm2::EnvelopeKind::kEncrypted>();

}  // namespace

void AppendEnvelopeHead(KvComm2::CMessageBuilder& builder, const std::string& user, const char* kind) {
  builder.AppendFSInt(KvComm2::MessageType::kEnvelope).AppendGS("kv").AppendUSString(user + "." + user + ".kv");
  builder.AppendUS("1").AppendGS(kind).AppendGS(nullptr);
}

CControllerClient::CControllerClient(CBaseController* controller) : m_controller(controller) {}

CControllerClient::~CControllerClient() {
  // The handlers use this object's members: the thread ends before they go.
  try {
    Shutdown();
  } catch (...) {
  }
}

bool CControllerClient::LoginOnce(const std::string* password) {
  // exchange returns the previous flag, so only the first call after Start or a disconnect sends
  // the login; later calls return false without writing.
  if (m_loginSent.exchange(true)) return false;
  return LoginByPassword(password);
}

bool CControllerClient::RequestCompression(uint32_t mode) {
  if (mode == 1) return KvComm2::CClient::RequestCompression();
  if (mode == 2) return RequestCompressionMode2();
  return false;
}

bool CControllerClient::SendEnveloped(const std::string& message) {
  // The body is the message between its opening and closing FS.
  if (message.size() < 2 || message.front() != FS || message.back() != FS) return false;
  const std::string user = Platform::WideToCp1251(GetServerSettings().user);
  KvComm2::CMessageBuilder head(message.size() + 128);
  std::string envelope;
  if (m_controller->IsSecure()) {
    std::string encrypted;
    // The body is the message without its first and last byte; an empty encryption result counts
    // as a failure.
    if (!m_controller->Crypt(message.substr(1, message.size() - 2), encrypted, true, nullptr) ||
        encrypted.empty())
      return false;
    AppendEnvelopeHead(head, user, kEncryptedBody);
    // The encrypted body is one field: it must not hold a frame byte.
    head.AppendString(encrypted).AppendFS(nullptr);
    envelope = head.GetBytes();
  } else {
    AppendEnvelopeHead(head, user, kPlainBody);
    // The inner message's own fields follow; its closing FS ends the envelope.
    envelope = head.GetBytes();
    envelope.append(message, 1, std::string::npos);
  }
  return Write(envelope.data(), static_cast<int>(envelope.size()), true);
}

bool CControllerClient::Send(const std::string& message, bool envelope) {
  if (envelope) return SendEnveloped(message);
  return Write(message.data(), static_cast<int>(message.size()), true);
}

void CControllerClient::Post(std::unique_ptr<CControllerEvent> event) {
  m_controller->PostEvent(std::move(event), &GetStopEvent());
}

bool CControllerClient::OnMessage(CMessage& message) {
  Post(std::make_unique<CMessageEvent>(message, m_connection.load()));
  return true;
}

bool CControllerClient::OnLoginResult(int result) {
  // A password login accepted with result 0 asks for compression here only when the login is not
  // secure; a secure login asks in OnCertificateLogin instead.
  if (result == 0 && !GetLoginSettings().secure) RequestCompression(m_compressionMode.load());
  Post(std::make_unique<CLoginResultEvent>(static_cast<uint32_t>(result), m_connection.load()));
  return true;
}

void CControllerClient::OnDisconnected() {
  // Clearing the flag lets the password login go out again on the next connection.
  m_loginSent = false;
  Post(std::make_unique<CControllerEvent>(CControllerEvent::kDisconnected, m_connection.load()));
}

bool CControllerClient::OnCertificateLogin() {
  if (GetLoginSettings().secure) RequestCompression(m_compressionMode.load());
  Post(std::make_unique<CControllerEvent>(CControllerEvent::kCertificateLogin, m_connection.load()));
  return true;
}

bool CControllerClient::OnStatusText(const std::wstring& text) {
  Post(std::make_unique<CStatusTextEvent>(Platform::WideToCp1251(text), m_connection.load()));
  return true;
}

void CControllerClient::Start() {
  m_loginSent = false;
  // The number is bumped before the base starts the thread, so every event of the new connection
  // carries it, while events still queued from the old connection keep the old number.
  m_connection.fetch_add(1);
  KvComm2::CClient::Start();
}
