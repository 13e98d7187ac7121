/*
 * Checks how status codes turn into texts and error flags, both through the lookup function and
 * through status records built from message frames or from three texts. Expected texts are written
 * as wide literals and converted to code page 1251 bytes, so they compare byte for byte with what
 * the library returns. Unknown codes, including negative ones, are never errors and read as
 * "Unknown Code: " followed by the number.
 */
#include "comm/StatusRecord.h"

#include <string>

#include <gtest/gtest.h>

#include "comm/Message.h"
#include "comm/StatusCodes.h"
#include "platform/CodePage1251.h"

namespace {

// Converts a wide literal to code page 1251 bytes, the form the library's texts are compared in.
std::string Cp1251(const wchar_t* text) { return Platform::WideToCp1251(text); }

// Wraps the frame's bytes and length in a message and builds the record from it.
KvComm2::CStatusRecord Record(const std::string& frame) {
  const CMessage message(frame.data(), frame.size());
  return KvComm2::CStatusRecord(message);
}

}  // namespace

TEST(StatusCodes, TextsAndErrorFlags) {
  struct Case { int code; bool isError; std::string text; };
  const Case cases[] = {
      {1, false, Cp1251(L"Авторизация успешна")},
      {2, true, Cp1251(L"Ошибка авторизации")},
      {303, true, Cp1251(L"Неверный формат адресного сообщения ")},
      // Typographic quotes are the bytes 0x93 and 0x94.
      {401, false, Cp1251(L"Сервер поддерживает ") + "\x93On Demand\x94"},
      {508, true, "QMH_REMOTE_DBCONNECTION "},
      {602, false, Cp1251(L"Ответ на запрос администратора на  отключение клиента")},
      {1000, false, Cp1251(L"Включение протокольного сжатия")},
      {2002, true, Cp1251(L"Срок действия пароля истек")},
      {2003, false, "QMH_STATUS_ENCRYPT_PASSWORD"},
      {2004, false, "Unknown Code: 2004"},
      {-7, false, "Unknown Code: -7"},
  };
  for (const Case& c : cases) {
    // Starts the flag at the opposite of the expected value, so the check below passes only if
    // GetStatusText writes the flag itself.
    bool isError = !c.isError;
    EXPECT_EQ(KvComm2::GetStatusText(c.code, isError), c.text) << c.code;
    EXPECT_EQ(isError, c.isError) << c.code;
  }
}

// Each frame begins and ends with one byte and splits fields with another. A first field of 200
// gives a status whose code is the second field. Code 9 puts the third field in the detail and
// joins the remaining fields with "; " into the extra. A first field of 100 gives code 0 with a
// text naming that value.
TEST(StatusRecord, FromMessages) {
  struct Case { std::string frame; int code; bool isError; std::string text, detail, extra; };
  const Case cases[] = {
      {"\x1C" "200\x1D" "2\x1C", 2, true, Cp1251(L"Ошибка авторизации"),
       Cp1251(L"Неверные имя или пароль пользователя"), ""},
      // The refusal's own detail replaces whatever the server put in field 2.
      {"\x1C" "200\x1D" "2\x1Dserver text\x1C", 2, true, Cp1251(L"Ошибка авторизации"),
       Cp1251(L"Неверные имя или пароль пользователя"), ""},
      {"\x1C" "200\x1D" "9\x1DQUOTES\x1D" "first\x1D" "second\x1C", 9, true,
       Cp1251(L"Имя ресурса (таблицы) неизвестно или недоступно"), "QUOTES", "first; second"},
      {"\x1C" "200\x1D" "2004\x1C", 2004, false, "Unknown Code: 2004", "", ""},
      {"\x1C" "100\x1D" "50\x1C", 0, false, "100 - invalid error or status message code", "", ""},
      // A status without a code reads as code 0.
      {"\x1C" "200\x1C", 0, false, "Unknown Code: 0", "", ""},
  };
  for (const Case& c : cases) {
    const KvComm2::CStatusRecord record = Record(c.frame);
    EXPECT_EQ(record.GetCode(), c.code) << c.frame;
    EXPECT_EQ(record.IsError(), c.isError) << c.frame;
    EXPECT_EQ(record.GetText(), c.text) << c.frame;
    EXPECT_EQ(record.GetDetail(), c.detail) << c.frame;
    EXPECT_EQ(record.GetExtra(), c.extra) << c.frame;
  }
}

// A record built from texts alone has no code to look up, so it reads as code -1 and counts as an
// error.
TEST(StatusRecord, FromTextsIsAnErrorWithCodeMinusOne) {
  const KvComm2::CStatusRecord record("text", "detail", "extra");
  EXPECT_EQ(record.GetCode(), -1);
  EXPECT_TRUE(record.IsError());
  EXPECT_EQ(record.GetText(), "text");
  EXPECT_EQ(record.GetDetail(), "detail");
  EXPECT_EQ(record.GetExtra(), "extra");
}
