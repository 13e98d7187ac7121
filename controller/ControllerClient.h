#pragma once
// The communication client as the controller needs it: every callback of the
// communication thread becomes an event in the controller's queue, posted
// with the thread's own stop event so a full queue never outlives a stop;
// compression is asked for after the login; the password login goes out at
// most once per connection; messages can travel in the "500" envelope,
// encrypted when the controller has security.

#include <atomic>
#include <cstdint>
#include <string>

#include "comm/Client.h"
#include "comm/MessageBuilder.h"

class CBaseController;

class CControllerClient : public KvComm2::CClient {
 public:
  explicit CControllerClient(CBaseController* controller);
  ~CControllerClient() override;

  using KvComm2::CClient::RequestCompression;

  // The password login unless one was sent on this connection already;
  // `password` (bytes, may be null) replaces the stored one.
  bool LoginOnce(const std::string* password);
  bool LoginWithCertificate() { return LoginByCertificate(); }
  // Mode 1 and 2 are the two compression requests; any other asks nothing.
  virtual bool RequestCompression(uint32_t mode);
  // A whole frame (FS ... FS) in the "500" envelope; false when it is not a
  // frame or its encryption failed, and then nothing is written.
  virtual bool SendEnveloped(const std::string& message);
  virtual bool Send(const std::string& message, bool envelope);

  void SetCompressionMode(uint32_t mode) { m_compressionMode = mode; }
  // The number of the connection now running or last run (0 before any).
  uint32_t GetConnection() const { return m_connection.load(); }
  // A new connection's number is taken on the starting thread, before its
  // thread can post anything.
  void Start() override;

 protected:
  bool OnMessage(CMessage& message) override;
  bool OnLoginResult(int result) override;
  void OnDisconnected() override;
  bool OnCertificateLogin() override;
  bool OnStatusText(const std::wstring& text) override;

 private:
  void Post(std::unique_ptr<class CControllerEvent> event);

  CBaseController* m_controller;
  std::atomic<uint32_t> m_compressionMode{1};
  std::atomic<bool> m_loginSent{false};
  std::atomic<uint32_t> m_connection{0};
};

// The head of the "500" envelope: FS "500" GS "kv" US user "." user ".kv" US
// "1" GS kind GS, the body following; kind "1" plain, "3" encrypted. The
// user name is in code page 1251.
void AppendEnvelopeHead(KvComm2::CMessageBuilder& builder, const std::string& user, const char* kind);
