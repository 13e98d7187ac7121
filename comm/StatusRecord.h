#pragma once
// A status message turned into what the controller shows: the code, whether
// it is an error, its text, the server's detail and any further fields.

#include <string>

class CMessage;

namespace KvComm2 {

class CStatusRecord {
 public:
  // From a received message; a message that is not a status (type 200) gives
  // code 0 and a text saying so.
  explicit CStatusRecord(const CMessage& message);
  // A locally made error: code -1.
  CStatusRecord(const std::string& text, const std::string& detail, const std::string& extra);

  int GetCode() const { return m_code; }
  bool IsError() const { return m_isError; }
  // Code page 1251 texts.
  const std::string& GetText() const { return m_text; }
  const std::string& GetDetail() const { return m_detail; }
  const std::string& GetExtra() const { return m_extra; }

 private:
  int m_code = 0;
  bool m_isError = false;
  std::string m_text;
  std::string m_detail;
  std::string m_extra;
};

}  // namespace KvComm2
