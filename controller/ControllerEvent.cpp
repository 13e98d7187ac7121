#include "controller/ControllerEvent.h"

#include "comm/Message.h"

CMessageEvent::CMessageEvent(CMessage& message, uint32_t connection)
    : CControllerEvent(kMessage, connection), m_message(&message) {
  m_message->AddRef();
}

CMessageEvent::~CMessageEvent() {
  try {
    m_message->Release();
  } catch (...) {
    // A message that was not shared cannot be released; a destructor never throws.
  }
}
