/*
 * Checks what a base controller sends: the subscription batch after a load, the subscription code
 * for each table type, record messages built by CreateTavoMsg, row defaults, and requests made
 * while not logged in. Frames use 0x1C around messages, 0x1D between parts, 0x1F between units and
 * 0x1E between fields. The fixture starts the test controller and gives its client the user "u",
 * which shows up as "u.u.kv" in the addressed envelope.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "comm/MessageBuilder.h"
#include "controller/BaseController.h"
#include "tests/controller/ControllerFixture.h"

namespace {

using KvTest::CTestController;
using KvTest::Deliver;
using KvTest::Wire;

class Outgoing : public ::testing::Test {
 protected:
  // The controller must be started before its client is configured.
  void SetUp() override {
    m_controller.Start();
    KvComm2::CServerSettings settings;
    settings.user = L"u";
    m_controller.GetClient()->SetServerSettings(settings);
  }

  KvDb2::CRow Row(const std::string& table) { return KvDb2::CRow(m_controller.Table(table)); }

  CTestController m_controller;
};

// Addressed tables first (in the plain envelope), then by type; type 3 has
// no subscription code.
const char kBatch[] =
    "\x1C" "500\x1D" "kv\x1F" "u.u.kv\x1F" "1\x1D" "1\x1D" "101\x1D" "ORDERS\x1C"
    "\x1C" "101\x1D" "QUOTES\x1C"
    "\x1C" "105\x1D" "SECS\x1C"
    "\x1C" "100\x1D" "50\x1F" "00:00:00\x1C";

// A QUOTES row and a 200^50 reply make the data loaded. Appending the batch subscribes three
// tables, empties the snapshot tables and clears the loaded flag. FormatSubscriptions renders the
// same bytes with the separators named.
TEST_F(Outgoing, TheSubscriptionBatchAsksForEveryCodedTableAndEndsWithThePing) {
  Deliver(m_controller, Wire("|2^QUOTES^x~0`1|"));
  Deliver(m_controller, Wire("|200^50|"));
  ASSERT_TRUE(m_controller.IsDataLoaded());
  KvComm2::CMessageBuilder builder;
  m_controller.AppendSubscriptions(builder);
  EXPECT_EQ(builder.GetBytes(), std::string(kBatch));
  EXPECT_EQ(m_controller.GetTablesSubscribed(), 3u);
  // The snapshots start from empty tables and a fresh initial load.
  EXPECT_EQ(m_controller.Table("QUOTES").GetRowCount(), 0u);
  EXPECT_FALSE(m_controller.IsDataLoaded());

  std::string text;
  m_controller.FormatSubscriptions(text);
  EXPECT_EQ(text,
            "<FS>500<GS>kv<US>u.u.kv<US>1<GS>1<GS>101<GS>ORDERS<FS><FS>101<GS>QUOTES<FS><FS>105<GS>SECS<FS>"
            "<FS>100<GS>50<US>00:00:00<FS>");
}

TEST_F(Outgoing, SubscriptionCodesFollowTheTableType) {
  struct Case {
    int32_t type;
    uint32_t code;
  };
  // Types 1 and 2 give 105; types 4, 9 and 36 give 101. Every other listed type, including -1,
  // gives 0.
  const Case cases[] = {{0, 0}, {1, 105}, {2, 105}, {3, 0}, {4, 101}, {9, 101}, {21, 0}, {36, 101}, {37, 0}, {40, 0}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(m_controller.GetSubscriptionCode(c.type), c.code) << c.type;
}

// A message carries the opcode, then the table, then the key, then each non-empty field as number
// and value. A null row sends the key alone, and kNoKey leaves the key empty.
TEST_F(Outgoing, RecordMessagesCarryOpcodeKeyAndNonEmptyFields) {
  KvDb2::CRow row = Row("ORDERS");
  row.SetField(0, CValue(42));
  row.SetField(1, CValue(5));
  std::string message;
  m_controller.CreateTavoMsg(message, "3", "ORDERS", 42, &row);
  EXPECT_EQ(message, "\x1C" "3\x1D" "ORDERS\x1F" "42\x1E" "0\x1F" "42\x1E" "1\x1F" "5\x1C");
  m_controller.CreateTavoMsg(message, "1", "ORDERS", 42, nullptr);
  EXPECT_EQ(message, "\x1C" "1\x1D" "ORDERS\x1F" "42\x1C");

  KvDb2::CRow insert = Row("ORDERS");
  insert.SetField(1, CValue(1.5));
  insert.SetField(3, CValue("a"));
  m_controller.CreateTavoMsg(message, "2", "ORDERS", CBaseController::kNoKey, &insert);
  EXPECT_EQ(message, "\x1C" "2\x1D" "ORDERS\x1F\x1E" "1\x1F" "1.5\x1E" "3\x1F" "a\x1C");

  // A transaction's positions map to its own field numbers.
  KvDb2::CRow order = Row("new_order");
  order.SetField(0, CValue(7));
  order.SetField(2, CValue(99.25));
  m_controller.CreateTavoMsg(message, "2", "new_order", CBaseController::kNoKey, &order);
  EXPECT_EQ(message, "\x1C" "2\x1D" "new_order\x1F\x1E" "0\x1F" "7\x1E" "3\x1F" "99.25\x1C");
}

// An unknown table throws. An insert with a null row throws from CreateTavoMsg with "Row is NULL".
TEST_F(Outgoing, RecordMessagesRefuseWhatCannotBeSent) {
  std::string message;
  KvDb2::CRow row = Row("ORDERS");
  EXPECT_THROW(m_controller.CreateTavoMsg(message, "2", "NOPE", CBaseController::kNoKey, &row), Win32::CException);
  try {
    m_controller.CreateTavoMsg(message, "2", "ORDERS", CBaseController::kNoKey, nullptr);
    FAIL() << "no exception";
  } catch (const Win32::CException& e) {
    EXPECT_EQ(std::wstring(e.GetWhere()), L"CreateTavoMsg");
    EXPECT_EQ(std::wstring(e.GetWhat()), L"Row is NULL");
  }
  // A value holding a frame byte would split the message.
  row.SetField(3, CValue("a\x1C" "b"));
  EXPECT_THROW(m_controller.CreateTavoMsg(message, "2", "ORDERS", CBaseController::kNoKey, &row), Win32::CException);
}

// Field 1 gets the default 1.5 typed as VT_R8. Field 2 keeps its 3, and field 3 stays empty.
TEST_F(Outgoing, DefaultsFillOnlyEmptyFieldsWithTheFieldsType) {
  KvDb2::CRow row = Row("ORDERS");
  row.SetField(2, CValue(3));
  m_controller.FillRowDefaults("ORDERS", row);
  EXPECT_EQ(row.GetField(1).GetType(), VT_R8);
  EXPECT_EQ(std::string(row.GetField(1).ToText()), "1.5");
  EXPECT_EQ(std::string(row.GetField(2).ToText()), "3");
  EXPECT_TRUE(row.GetField(3).IsEmpty());
}

// While not logged in, both insert and delete return false, and each is counted in m_sendsOffline.
TEST_F(Outgoing, ARequestWhileNotLoggedInSendsNothingAndAnswersFalse) {
  KvDb2::CRow row = Row("ORDERS");
  row.SetField(0, CValue(1));
  EXPECT_FALSE(m_controller.Table("ORDERS").RequestInsertRow(row));
  EXPECT_FALSE(m_controller.Table("ORDERS").RequestDeleteRow(row));
  EXPECT_EQ(m_controller.m_sendsOffline, 2);
}

}  // namespace
