#pragma once
// What the communication thread tells the user-interface thread: each event
// is made by the producer, owned by the controller's queue while it waits, and
// deleted by the consumer after dispatch.

#include <cstdint>
#include <string>

class CMessage;

class CControllerEvent {
 public:
  // Kinds 3 and 4 do not exist.
  enum Kind : uint32_t {
    kMessage = 0,
    kLoginResult = 1,
    kDisconnected = 2,
    kStatusText = 5,
    kCertificateLogin = 6,
  };

  // `connection` numbers the connection that produced the event (0: none),
  // so that what an old connection left behind never reaches a new one.
  explicit CControllerEvent(uint32_t kind, uint32_t connection = 0) : m_kind(kind), m_connection(connection) {}
  CControllerEvent(const CControllerEvent&) = delete;
  CControllerEvent& operator=(const CControllerEvent&) = delete;
  virtual ~CControllerEvent() = default;

  uint32_t GetKind() const { return m_kind; }
  uint32_t GetConnection() const { return m_connection; }

 private:
  uint32_t m_kind;
  uint32_t m_connection;
};

// A received message, held by a reference of its own.
class CMessageEvent : public CControllerEvent {
 public:
  // Takes a reference to a shared message (CMessage::Create).
  explicit CMessageEvent(CMessage& message, uint32_t connection = 0);
  ~CMessageEvent() override;

  CMessage& GetMessage() const { return *m_message; }

 private:
  CMessage* m_message;
};

class CLoginResultEvent : public CControllerEvent {
 public:
  // 0 accepted, 1 refused.
  explicit CLoginResultEvent(uint32_t result, uint32_t connection = 0)
      : CControllerEvent(kLoginResult, connection), m_result(result) {}
  uint32_t GetResult() const { return m_result; }

 private:
  uint32_t m_result;
};

class CStatusTextEvent : public CControllerEvent {
 public:
  explicit CStatusTextEvent(std::string text, uint32_t connection = 0)
      : CControllerEvent(kStatusText, connection), m_text(std::move(text)) {}
  const std::string& GetText() const { return m_text; }

 private:
  std::string m_text;
};
