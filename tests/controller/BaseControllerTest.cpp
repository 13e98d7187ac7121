/*
 * Exercises the base controller against the test catalog: Start builds one table per catalog table
 * and transaction, plus a starred name-keyed copy, and framed messages handed to Deliver are
 * dispatched by their leading type number. The type numbers cover row writes, deletes, clears,
 * merges, snapshot chunks, status reports and envelopes. Most tests share a started
 * CTestController from the fixture and watch the outcome through its tables, CRecordingConsumer
 * call logs and the controller's recorded statuses. The event-queue tests use controllers that
 * override handlers and the tick count, so PostEvent, ProcessEvent, ProcessEvents and
 * ClearEventQueue can be checked for deleting every event and for keeping to the time budget.
 */
#include "controller/BaseController.h"

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalog/TableDef.h"
#include "tabledb/TableRepresentation.h"
#include "tests/catalog/CatalogBuilder.h"
#include "tests/controller/ControllerFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempModuleDirectory.h"
#include "tests/tabledb/RepresentationStubs.h"

namespace {

using KvTest::CRecordingConsumer;
using KvTest::CTestController;
using KvTest::Deliver;
using KvTest::FieldText;
using KvTest::Wire;

// Starts the controller before each test so the catalog's tables exist; tests that need a
// controller subclass or a temporary module directory first use plain TEST instead.
class BaseController : public ::testing::Test {
 protected:
  void SetUp() override { m_controller.Start(); }

  CTestController m_controller;
};

TEST_F(BaseController, StartCreatesATablePerCatalogTableAndTransaction) {
  std::vector<std::string> names;
  // The expected list is in byte order, with upper case before the lower-case transaction name, so
  // the comparison depends on the order EnumTables returns.
  for (KvDb2::CTable* table : m_controller.GetDataSource()->EnumTables()) names.push_back(table->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"INFO", "ORDERS", "QUOTES", "SECS", "SECS*", "new_order"}));
  EXPECT_TRUE(m_controller.Table("QUOTES").StoresData());
  EXPECT_TRUE(m_controller.Table("ORDERS").StoresData());
  // Name-keyed, type 3 and transactions store nothing; the name-keyed copy does.
  EXPECT_FALSE(m_controller.Table("SECS").StoresData());
  EXPECT_FALSE(m_controller.Table("INFO").StoresData());
  EXPECT_FALSE(m_controller.Table("new_order").StoresData());
  EXPECT_TRUE(m_controller.Table("SECS*").StoresData());
  // The starred copy is keyed on column 1, not on column 0 as the stored tables are.
  EXPECT_EQ(m_controller.Table("SECS*").GetKeyColumn(), 1);
  // Columns carry the catalog's field and its dictionary's look-up id.
  const KvDb2::CColumn side = m_controller.Table("QUOTES").GetColumn(4);
  EXPECT_EQ(side.GetAcronym(), "SIDE");
  EXPECT_EQ(side.GetType(), VT_I4);
  // The dictionary id is the registry's handle for SIDES narrowed to int32_t; the next check makes
  // sure the match is not just two zeros.
  EXPECT_EQ(side.GetDictionary(), static_cast<int32_t>(m_controller.GetLookupRegistry().Find("SIDES")));
  EXPECT_NE(side.GetDictionary(), 0);
  // Value 2 of the SIDES dictionary looks up to the text Sell in the test catalog.
  EXPECT_EQ(m_controller.GetLookupText("SIDES", CValue(2)).ToText(), std::string("Sell"));
}

TEST_F(BaseController, AStructureWithoutFieldsMakesNoTable) {
  KvMeta::CTableDef empty;
  // A definition with no fields yields a null table rather than an empty one.
  EXPECT_EQ(m_controller.GetDataSource()->CreateTableFromCatalog(empty, nullptr), nullptr);
}

TEST_F(BaseController, AOneColumnNameKeyedTableGetsItsCopyOverThatColumn) {
  KvMeta::CCatalog catalog;
  KvTest::CCatalogBuilder builder(catalog);
  builder.Acronym("ID", {{"fieldtype", "9"}});
  // A type 2 table with a single field ID numbered 0, so its starred copy must key on index 0
  // rather than on column 1 as SECS* does.
  const KvMeta::CTableDef& one = builder.Table("ONE", {{"type", "2"}}, {{"ID", {{"num", "0"}}}});
  ASSERT_NE(m_controller.GetDataSource()->CreateTableFromCatalog(one, nullptr), nullptr);
  EXPECT_EQ(m_controller.Table("ONE*").GetKeyColumn(), 0);
}

// Replaces catalog loading with a callable, so a test can choose what Start sees thrown.
class CFailingStart : public CTestController {
 public:
  explicit CFailingStart(std::function<void()> fail) : m_fail(std::move(fail)) {}
  void LoadCatalog() override { m_fail(); }
  std::function<void()> m_fail;
};

TEST(BaseControllerStart, AnUnknownExceptionBecomesTheStartException) {
  // A std::runtime_error is not a Win32::CException, so Start must replace it with its own
  // exception naming CBaseController::Start; the second controller shows that a Win32::CException
  // passes through with its text kept.
  CFailingStart controller([] { throw std::runtime_error("x"); });
  try {
    controller.Start();
    FAIL() << "no exception";
  } catch (const Win32::CException& e) {
    EXPECT_EQ(std::wstring(e.GetWhere()), L"CBaseController::Start");
    EXPECT_EQ(std::wstring(e.GetWhat()), L"unknown exception in CBaseController::Start()");
  }
  CFailingStart own([] { throw Win32::CException(L"Here", L"own"); });
  try {
    own.Start();
    FAIL() << "no exception";
  } catch (const Win32::CException& e) {
    EXPECT_EQ(std::wstring(e.GetWhat()), L"own");
  }
}

TEST_F(BaseController, RowMessagesReadFieldNumberAndValuePairs) {
  // Type 2 inserts: the text before the first pair (x) is not read, then each pair is field number
  // and value, with key field 0 set to 7. QUOTES has six fields (see the delete test), so field 9
  // and its value are dropped while field 3 still gets 5.
  Deliver(m_controller, Wire("|2^QUOTES^x~0`7~1`SBER~2`101.5~9`lost~3`5|"));
  KvDb2::CTable& quotes = m_controller.Table("QUOTES");
  ASSERT_EQ(quotes.GetRowCount(), 1u);
  EXPECT_EQ(FieldText(quotes, 7, 1), "SBER");
  EXPECT_EQ(FieldText(quotes, 7, 2), "101.5");
  EXPECT_EQ(FieldText(quotes, 7, 3), "5");
  // 101.5 is stored as a double, so the text read back is the field's own conversion of it.
  EXPECT_EQ(quotes.GetField(7, 2).GetType(), VT_R8);

  // Update first; an empty value clears a number; a value without a number
  // before it, and a number without a value, change nothing.
  Deliver(m_controller, Wire("|3^QUOTES^x~0`7~3``99~2~1`GAZP|"));
  // Trace of the frame: the pair for field 3 has an empty value and nulls it; 99 is the value
  // without a number; the bare 2 is the number without a value, so field 2 keeps 101.5.
  EXPECT_EQ(quotes.GetField(7, 3).GetType(), VT_NULL);
  EXPECT_EQ(FieldText(quotes, 7, 1), "GAZP");
  EXPECT_EQ(FieldText(quotes, 7, 2), "101.5");

  // Insert first on a stored key updates.
  Deliver(m_controller, Wire("|2^QUOTES^x~0`7~2`7|"));
  // The key is again field 0 equal to 7, so the type 2 message overwrites field 2 instead of
  // adding a second row.
  EXPECT_EQ(quotes.GetRowCount(), 1u);
  EXPECT_EQ(FieldText(quotes, 7, 2), "7");
}

TEST_F(BaseController, MessagesForUnknownOrShortTablesAreIgnored) {
  const std::string ignored[] = {
      Wire("|2^NOPE^x~0`1|"),  // not a table of the data source
      Wire("|2|"),             // no table name
      Wire("|1^QUOTES|"),      // a delete without its key
      Wire("|4|"),             // a clear without its table
      Wire("|201|"),           // a chunk without its table
      Wire("|500^kv`u|"),      // an envelope too short
  };
  for (const std::string& frame : ignored) Deliver(m_controller, frame);
  EXPECT_EQ(m_controller.Table("QUOTES").GetRowCount(), 0u);
  // No status is recorded either, so these frames are dropped quietly rather than reported.
  EXPECT_TRUE(m_controller.m_statuses.empty());
}

TEST_F(BaseController, DeletesTakeSixtyFourBitKeysAndClearsEmptyTheTable) {
  // The consumer is registered before the inserts, so its log includes both of them.
  CRecordingConsumer consumer(&m_controller, "QUOTES");
  Deliver(m_controller, Wire("|2^QUOTES^x~0`1|"));
  Deliver(m_controller, Wire("|2^QUOTES^x~0`2|"));
  KvDb2::CTable& quotes = m_controller.Table("QUOTES");
  // 2^32 + 1 must not reach the row of key 1.
  Deliver(m_controller, Wire("|1^QUOTES^4294967297|"));
  // If the key were cut to 32 bits, 4294967297 would become 1, and the row count would already
  // drop to 1 here.
  EXPECT_EQ(quotes.GetRowCount(), 2u);
  Deliver(m_controller, Wire("|1^QUOTES^1|"));
  EXPECT_EQ(quotes.GetRowCount(), 1u);
  Deliver(m_controller, Wire("|4^QUOTES|"));
  EXPECT_EQ(quotes.GetRowCount(), 0u);
  // The delete reaches consumers with the removed row's six fields; the clear is one call for the
  // whole table, not one delete per row.
  EXPECT_EQ(consumer.m_calls,
            (std::vector<std::string>{"insert QUOTES 1", "insert QUOTES 2", "delete QUOTES 1 fields 6", "clear QUOTES"}));
}

// The temporary module directory is made before the controller, so ErrorLog.txt is written inside
// it and can be read back below.
TEST(BaseControllerConsumers, AConsumerThatThrowsOnARowIsLoggedAndTheNextStillHearsOfIt) {
  KvTest::CTempModuleDirectory directory;
  CTestController controller;
  controller.Start();
  CRecordingConsumer failing(&controller, "QUOTES");
  failing.m_onChange = [](KvDb2::CTable&, const KvDb2::CRow&) { throw Win32::CException(L"Test", L"consumer"); };
  CRecordingConsumer next(&controller, "QUOTES");
  Deliver(controller, Wire("|2^QUOTES^x~0`5|"));
  EXPECT_EQ(next.m_calls, (std::vector<std::string>{"insert QUOTES 5"}));
  // The record names the table, gives each row's field count (six for QUOTES) and the key of both
  // rows, here 5.
  EXPECT_EQ(KvTest::ReadFile(directory.File("ErrorLog.txt")),
            "ConsumersUpdate \"DoUpdate\" exception\nTable: QUOTES\nRow count: 6\nSourceRow count: 6\n"
            "Row ID: 5\nSourceRow ID: 5\n");
  // The consumer's failure does not undo the insert.
  EXPECT_EQ(controller.Table("QUOTES").GetRowCount(), 1u);
}

TEST_F(BaseController, ADeleteOnATableThatStoresNothingReachesConsumersWithAWholeRow) {
  CRecordingConsumer consumer(&m_controller, "INFO");
  // INFO stores no rows, yet the delete is still broadcast with a row built from the key and sized
  // to INFO's two fields.
  Deliver(m_controller, Wire("|1^INFO^5|"));
  EXPECT_EQ(consumer.m_calls, (std::vector<std::string>{"delete INFO 5 fields 2"}));
}

TEST_F(BaseController, AMergeMessageFillsItsEmptyFieldsFromTheKeyedCopy) {
  CRecordingConsumer consumer(&m_controller, "SECS");
  std::vector<std::string> shortNames;
  // Field 2 of each broadcast row is the short name, which the merge messages below leave out.
  consumer.m_onChange = [&](KvDb2::CTable&, const KvDb2::CRow& row) { shortNames.push_back(row.GetField(2).ToText()); };
  // Without a stored record of that name the message is dropped.
  Deliver(m_controller, Wire("|5^SECS^x~0`1~1`SBER~3`11|"));
  EXPECT_TRUE(shortNames.empty());
  // This insert stores the record in SECS*, keyed by the name SBER, with short name Sber in field
  // 2.
  Deliver(m_controller, Wire("|2^SECS^x~0`1~1`SBER~2`Sber~3`10|"));
  Deliver(m_controller, Wire("|5^SECS^x~0`1~1`SBER~3`11|"));
  // The first Sber comes from the insert itself; the second comes from the merge, whose missing
  // field 2 was filled from the keyed copy while field 3 arrived as 11.
  EXPECT_EQ(shortNames, (std::vector<std::string>{"Sber", "Sber"}));
  // On a table without a keyed copy the message is dropped.
  Deliver(m_controller, Wire("|5^QUOTES^x~0`1|"));
  // QUOTES has no starred copy, so the merge writes nothing.
  EXPECT_EQ(m_controller.Table("QUOTES").GetRowCount(), 0u);
}

TEST_F(BaseController, SnapshotChunksWriteTheirRowsAndAnEmptyOneCompletesTheTable) {
  CRecordingConsumer consumer(&m_controller, "QUOTES");
  // In a type 201 chunk each part after the table name is one row of field/value pairs, so this
  // frame carries two rows, with keys 1 and 2.
  Deliver(m_controller, Wire("|201^QUOTES^~0`1~1`A^~0`2~1`B~2`3.25|"));
  KvDb2::CTable& quotes = m_controller.Table("QUOTES");
  EXPECT_EQ(quotes.GetRowCount(), 2u);
  EXPECT_EQ(FieldText(quotes, 2, 1), "B");
  EXPECT_EQ(FieldText(quotes, 2, 2), "3.25");
  // A row whose GS carries text: the text is not read.
  Deliver(m_controller, Wire("|205^QUOTES^ignored~0`3|"));
  // Type 205 is handled as a chunk too, and its row adds key 3.
  EXPECT_EQ(quotes.GetRowCount(), 3u);

  // A chunk with no rows marks QUOTES complete: the counter goes up, one progress report with
  // second value 1 is recorded, and consumers get a complete call.
  Deliver(m_controller, Wire("|201^QUOTES|"));
  EXPECT_EQ(m_controller.GetSnapshotsCompleted(), 1u);
  ASSERT_EQ(m_controller.m_progress.size(), 1u);
  EXPECT_EQ(m_controller.m_progress[0].second, 1u);
  EXPECT_EQ(consumer.m_calls.back(), "complete QUOTES");
}

// A chunk of two or more rows is written without telling the views row by
// row; its completion refreshes them. A chunk of one row is told as it comes.
TEST_F(BaseController, OnlyChunksOfSeveralRowsAreWrittenWithoutTellingTheViews) {
  // Records what the representation tells its screen, as short strings.
  KvDb2Test::CScreenLog screen;
  KvDb2::CTableRepresentation view(m_controller.GetDataSource(), "QUOTES", &screen, nullptr);
  view.SetColumns({0, 1});
  ASSERT_TRUE(view.Connect());
  // Drops what Connect reported, so only the effects of the deliveries are compared.
  screen.Take();
  Deliver(m_controller, Wire("|201^QUOTES^~0`1|"));
  // A one-row chunk is reported to the screen as a single insert.
  EXPECT_EQ(screen.Take(), (std::vector<std::string>{"ins 0 1"}));
  Deliver(m_controller, Wire("|201^QUOTES^~0`2^~0`3|"));
  // With two rows, nothing reaches the screen yet.
  EXPECT_TRUE(screen.Take().empty());
  Deliver(m_controller, Wire("|201^QUOTES|"));
  EXPECT_EQ(screen.Take(), (std::vector<std::string>{"refreshed QUOTES"}));
  // After the refresh the view holds all three rows, including the two that were never reported
  // one by one.
  EXPECT_EQ(view.GetRowCount(), 3);
}

// The key field comes with type 230 only through the application's override.
class CKeyedChunks : public CTestController {
 public:
  // Routes type 230 to the chunk handler with the flag set, so the part after the table name is
  // read as the key field and the rows start after it.
  bool OnMessage230(CMessage& message) override { return OnTableChunk(message, true); }
};

TEST(BaseControllerChunks, AChunkWithTheKeyFieldStartsItsRowsOneFieldLater) {
  CKeyedChunks controller;
  controller.Start();
  Deliver(controller, Wire("|230^QUOTES^key^~0`4~1`D|"));
  EXPECT_EQ(FieldText(controller.Table("QUOTES"), 4, 1), "D");
  // With only the key part and no rows, the chunk completes the table just as an empty 201 does.
  Deliver(controller, Wire("|230^QUOTES^key|"));
  EXPECT_EQ(controller.GetSnapshotsCompleted(), 1u);
}

TEST_F(BaseController, StatusMessagesReportTimeInitialLoadAndRecords) {
  CRecordingConsumer consumer(&m_controller, "QUOTES");
  // Status 52 carries the time and then the date; the server time is rebuilt as the date, a space
  // and the time.
  Deliver(m_controller, Wire("|200^52^12:30:00^01.02.2026|"));
  EXPECT_EQ(m_controller.GetServerTime(), L"01.02.2026 12:30:00");
  EXPECT_EQ(m_controller.m_serverTimes, 1);
  // Too short for its texts: ignored.
  Deliver(m_controller, Wire("|200^52^12:31:00|"));
  EXPECT_EQ(m_controller.m_serverTimes, 1);

  // Status 50 ends the initial load; repeating it neither counts again nor tells consumers online
  // a second time.
  Deliver(m_controller, Wire("|200^50^00:00:00|"));
  Deliver(m_controller, Wire("|200^50^00:00:00|"));
  EXPECT_EQ(m_controller.m_initialLoads, 1);
  EXPECT_TRUE(m_controller.IsDataLoaded());
  EXPECT_EQ(consumer.m_calls, (std::vector<std::string>{"online"}));

  // Any other code, 77 here, is stored as a status that came from a message.
  Deliver(m_controller, Wire("|200^77^detail^more|"));
  ASSERT_EQ(m_controller.m_statuses.size(), 1u);
  EXPECT_EQ(m_controller.m_statuses[0].code, 77);
  EXPECT_TRUE(m_controller.m_statuses[0].fromMessage);
}

TEST_F(BaseController, APlainEnvelopeIsDispatchedAsItsInnerMessage) {
  // The header's mode 1 selects a plain body, and what follows it is a complete type 2 message for
  // QUOTES, applied as if it had been sent alone.
  Deliver(m_controller, Wire("|500^kv`u.u.kv`1^1^2^QUOTES^x~0`8~1`E|"));
  EXPECT_EQ(FieldText(m_controller.Table("QUOTES"), 8, 1), "E");
}

TEST_F(BaseController, NestedEnvelopesAreOpenedOnlyToALimitedDepth) {
  const std::string head = "500^kv`u.u.kv`1^1^";
  // Two envelopes inside one are both opened, so key 1 is written.
  std::string two = "|" + head + head + "2^QUOTES^x~0`1|";
  Deliver(m_controller, Wire(two));
  EXPECT_EQ(m_controller.Table("QUOTES").GetRowCount(), 1u);
  std::string deep = "|";
  // Fifty nested headers exceed the depth limit, so key 2 never arrives and the count stays 1.
  for (int i = 0; i < 50; ++i) deep += head;
  deep += "2^QUOTES^x~0`2|";
  Deliver(m_controller, Wire(deep));
  EXPECT_EQ(m_controller.Table("QUOTES").GetRowCount(), 1u);
}

TEST_F(BaseController, AnEncryptedEnvelopeWithoutSecurityDisconnectsAndReports) {
  // Mode 3 marks an encrypted body; with no security object the controller reports status -1 as
  // not coming from a message.
  Deliver(m_controller, Wire("|500^kv`u.u.kv`1^3^QUJD|"));
  ASSERT_EQ(m_controller.m_statuses.size(), 1u);
  EXPECT_EQ(m_controller.m_statuses[0].code, -1);
  EXPECT_FALSE(m_controller.m_statuses[0].fromMessage);
  // The three texts are stored as one code page 1251 string, with vertical bars between the parts.
  EXPECT_EQ(Platform::Cp1251ToWide(m_controller.m_statuses[0].texts),
            L"Получено закодированное сообщение.|Для работы с системой Вам необходимо включить режим "
            L"безопасности.|Соединение с сервером разорвано.");
}

// Counts its deletions and makes the handler of a chosen kind throw.
class CCountedEvent : public CControllerEvent {
 public:
  // Counts through a reference, so its deletions can still be seen after the queue has destroyed
  // the event.
  CCountedEvent(uint32_t kind, int& deleted) : CControllerEvent(kind), m_deleted(deleted) {}
  ~CCountedEvent() override { ++m_deleted; }

 private:
  int& m_deleted;
};

// Disconnection handling throws, each certificate login advances the fake clock by 30 ticks, and
// the tick count is read from m_ticks.
class CThrowingController : public CTestController {
 public:
  void OnDisconnected(const CControllerEvent&) override { throw Win32::CException(L"Test", L"handler"); }
  DWORD GetTickCount() const override { return m_ticks; }
  void OnCertificateLogin(const CControllerEvent&) override { m_ticks += 30; }
  // Starting 16 below the wrap, the first event takes the count to 14, so the 50 ms test only
  // passes if elapsed time is found by unsigned subtraction.
  DWORD m_ticks = 0xFFFFFFF0;  // the budget survives the counter's wrap
};

TEST(BaseControllerEvents, UnknownKindsAreDeletedAndAThrowingHandlerStillDeletesItsEvent) {
  CThrowingController controller;
  int deleted = 0;
  // Kind 3 has no handler here, so processing it only deletes it.
  controller.PostEvent(std::make_unique<CCountedEvent>(3, deleted), nullptr);
  controller.PostEvent(std::make_unique<CCountedEvent>(CControllerEvent::kDisconnected, deleted), nullptr);
  EXPECT_TRUE(controller.ProcessEvent());
  EXPECT_EQ(deleted, 1);
  // The handler's exception leaves ProcessEvent, but the event is deleted all the same.
  EXPECT_THROW(controller.ProcessEvent(), Win32::CException);
  EXPECT_EQ(deleted, 2);
  // The queue is now empty, so ProcessEvent returns false.
  EXPECT_FALSE(controller.ProcessEvent());
}

TEST(BaseControllerEvents, ProcessEventsStopsBetweenEventsOnceTheBudgetIsSpent) {
  CThrowingController controller;
  int deleted = 0;
  for (int i = 0; i < 5; ++i)
    controller.PostEvent(std::make_unique<CCountedEvent>(CControllerEvent::kCertificateLogin, deleted), nullptr);
  // Each event takes 30 ms: a 50 ms budget ends after the second.
  controller.ProcessEvents(50);
  // Trace: 30 ms spent after the first event is under 50, so the second runs; the 60 ms after it
  // stops the loop before the third.
  EXPECT_EQ(deleted, 2);
  // A spent budget still processes one.
  controller.ProcessEvents(0);
  EXPECT_EQ(deleted, 3);
  // Clearing the queue deletes the two events that never ran.
  controller.ClearEventQueue();
  EXPECT_EQ(deleted, 5);
}

TEST(BaseControllerEvents, ClearingTheQueueReleasesWaitingMessages) {
  CTestController controller;
  const std::string frame = Wire("|2^QUOTES^x~0`1|");
  CMessage* message = CMessage::Create(frame.data(), frame.size());
  // The event holds its own reference to the message, alongside the one Create returned.
  controller.PostEvent(std::make_unique<CMessageEvent>(*message), nullptr);
  controller.ClearEventQueue();
  // The event's reference is gone: the test's is now the last one.
  message->Release();
  // One Release more than there are references throws, which shows that clearing the queue dropped
  // the event's reference.
  EXPECT_THROW(message->Release(), Win32::CException);
}

}  // namespace
