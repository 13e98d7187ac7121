/*
 * Turns a server message into a status record. A status message gives its code, the table text and
 * the error flag, with field 2 as the detail and later fields as the extra; any other message
 * becomes a text built from its field 0.
 */
#include "comm/StatusRecord.h"

#include "comm/Message.h"
#include "comm/Protocol.h"
#include "comm/StatusCodes.h"
#include "platform/CodePage1251.h"

namespace KvComm2 {
namespace {

constexpr char kNotStatus[] = " - invalid error or status message code";
constexpr char kExtraSeparator[] = "; ";
constexpr wchar_t kBadLoginDetail[] = L"Неверные имя или пароль пользователя";

}  // namespace

CStatusRecord::CStatusRecord(const CMessage& message) {
  // A message of another type leaves m_code and m_isError unset here.
  if (message.GetType() != MessageType::kStatus) {
    m_text = std::string(message.GetText(0)) + kNotStatus;
    return;
  }
  m_code = message.GetInt(1);
  m_text = GetStatusText(m_code, m_isError);
  // The field count includes the closing entry: field k exists when k + 1 < count.
  const int count = message.GetFieldCount();
  // A count of 6 means fields 0 to 4 exist, so the detail is field 2 and the extra reads "<field
  // 3>; <field 4>".
  if (count > 3) m_detail = message.GetText(2);
  for (int k = 3; k <= count - 2; ++k) {
    if (k > 3) m_extra += kExtraSeparator;
    m_extra += message.GetText(k);
  }
  // A refused login gets fixed wording in place of whatever field 2 held.
  if (m_code == StatusCode::kLoginRefused) m_detail = Platform::WideToCp1251(kBadLoginDetail);
}

// A record for errors raised on the client side: code -1, always an error.
CStatusRecord::CStatusRecord(const std::string& text, const std::string& detail,
                             const std::string& extra)
    : m_code(-1), m_isError(true), m_text(text), m_detail(detail), m_extra(extra) {}

}  // namespace KvComm2
