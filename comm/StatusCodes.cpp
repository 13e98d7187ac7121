/*
 * Maps a server status code to its text and error flag by a linear search of a fixed table.
 * GetStatusText is the only entry point, and it converts the chosen wide text to code page 1251
 * for the caller; codes the table lacks get a generated text instead.
 */
#include "comm/StatusCodes.h"

#include "comm/Protocol.h"
#include "platform/CodePage1251.h"
#include "platform/NumberText.h"

namespace KvComm2 {
namespace {

// One table row: the code, whether the terminal shows it as an error, and its text.
struct StatusEntry {
  int code;
  bool isError;
  const wchar_t* text;
};

// Trailing spaces and the doubled space of 602 are the server's texts as they
// are; 401 holds typographic quotes.
const StatusEntry kStatusTable[] = {
    {StatusCode::kLoginAccepted, false, L"Авторизация успешна"},
    {StatusCode::kLoginRefused, true, L"Ошибка авторизации"},
    {9, true, L"Имя ресурса (таблицы) неизвестно или недоступно"},
    {10, true, L"Доступ к ресурсу (таблице) закрыт"},
    {12, true, L"Ошибка в формате протокола"},
    {13, true, L"Достигнут предел кол-ва ресурсов по которым пользователь может получать обновления"},
    {17, true, L"QMH_STATUS_NAMENOHISTORY"},
    {18, true, L"QMH_STATUS_NOTINWATCH"},
    {19, true, L"QMH_STATUS_LOGINLIMIT"},
    {20, true, L"QMH_STATUS_NOMORECONNECT"},
    {21, true, L"Срез по таблице недоступен"},
    {StatusCode::kPing, false, L"QMH_STATUS_PING"},
    {51, false, L"QMH_STATUS_SERVERVERSION"},
    {StatusCode::kServerTime, false, L"QMH_STATUS_SERVERTIME"},
    {53, false, L"Опция переговорной системы"},
    {100, false, L"QMH_STATUS_SYNCSYSCONFIG"},
    {101, false, L"QMH_STATUS_SYNCSESSIONID"},
    {200, false, L"QMH_STATUS_SERVERBACKLINK"},
    {201, false, L"QMH_STATUS_SERVERADDRESS"},
    {300, false, L"Подтверждение о доставке сообщения (не используется)"},
    {301, true, L"Адресат недоступен"},
    {302, true, L"Неверный адрес отправителя"},
    {303, true, L"Неверный формат адресного сообщения "},
    {400, false, L"QMH_REMOTE_DIRECTSERVER"},
    {401, false, L"Сервер поддерживает \u201COn Demand\u201D"},
    {502, true, L"QMH_REMOTE_BADLOGIN"},
    {506, true, L"QMH_REMOTE_DATATYPE"},
    {507, true, L"Сообщение сервера"},
    {508, true, L"QMH_REMOTE_DBCONNECTION "},
    {509, true, L"QMH_REMOTE_CANTEXECUTE"},
    {511, true, L"QMH_REMOTE_BADOPCODE"},
    {512, true, L"QMH_REMOTE_NORID"},
    {514, true, L"QMH_REMOTE_BADRID"},
    {515, true, L"QMH_REMOTE_BADNAME"},
    {516, true, L"Крипто сервер не подключен"},
    {517, true, L"Сообщение криптосервера"},
    {600, false, L"Сообщения для администратора при подключении клиента"},
    {601, false, L"Сообщения для администратора при отключении клиента"},
    {602, false, L"Ответ на запрос администратора на  отключение клиента"},
    {StatusCode::kCompressionOn, false, L"Включение протокольного сжатия"},
    {1001, false, L"Отключение протокольного сжатия"},
    {2001, false, L"QMH_STATUS_PASSWORD_WARNING"},
    {2002, true, L"Срок действия пароля истек"},
    {StatusCode::kPasswordRequest, false, L"QMH_STATUS_ENCRYPT_PASSWORD"},
};

// The prefix of the text returned for a code the table lacks.
constexpr char kUnknownCode[] = "Unknown Code: ";

}  // namespace

std::string GetStatusText(int code, bool& isError) {
  // Reset first, so a code not in the table reports not-an-error whatever the caller's variable
  // held.
  isError = false;
  for (const StatusEntry& entry : kStatusTable) {
    // Each code appears once among the table's forty-four rows, so the first match is the only
    // one.
    if (entry.code != code) continue;
    isError = entry.isError;
    return Platform::WideToCp1251(entry.text);
  }
  // For example, code 2004 is absent from the table, so it returns "Unknown Code: 2004" with
  // isError false.
  return kUnknownCode + Platform::FormatInt32(code);
}

}  // namespace KvComm2
