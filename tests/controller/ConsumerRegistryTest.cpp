/*
 * Checks how CConsumerRegistry broadcasts row changes, deletes, clears, completions and online
 * state to subscribed consumers. Updates are isolated: a consumer that throws gets a record
 * appended to ErrorLog.txt in the module directory and the broadcast goes on, while the exception
 * in a delete broadcast ends it. The last tests open a message box from a callback, through a
 * provider that runs code while the box is shown, so consumers are made and deleted while the
 * outer broadcast is still walking its members. They also place a new consumer at a freed address
 * to check that the registry does not take it for the old one.
 */
#include "controller/ConsumerRegistry.h"

#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "foundation/Exception.h"
#include "platform/MessageBox.h"
#include "tests/controller/ControllerTestSupport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempModuleDirectory.h"

using namespace KvControllerTest;

namespace {

using KvTest::ReadFile;

// Follows QUOTES and throws from every update, either a Win32::CException or a std::runtime_error,
// and from every delete.
class CThrowingConsumer : public CConsumer {
 public:
  CThrowingConsumer(CConsumerRegistry* registry, bool win32) : CConsumer(registry), m_win32(win32) {
    Subscribe("QUOTES");
  }
  void OnRowsChanged(KvDb2::CTable&, const KvDb2::CRow&, const KvDb2::CRow&, bool) override {
    if (m_win32) throw Win32::CException(L"Test", L"broken consumer");
    throw std::runtime_error("broken consumer");
  }
  void OnRowDeleted(KvDb2::CTable&, const KvDb2::CRow&) override {
    throw Win32::CException(L"Test", L"broken delete");
  }

 private:
  bool m_win32;
};

TEST(ConsumerRegistry, ThrowingConsumerWritesItsRecordAndTheNextStillRuns) {
  KvTest::CTempModuleDirectory directory;
  CConsumerRegistry registry;
  Log log;
  CThrowingConsumer first(&registry, true);
  CThrowingConsumer second(&registry, false);
  CRecordingConsumer third(&registry, "r", log);
  third.Subscribe("QUOTES");
  KvDb2::CTable table = NamedTable("QUOTES");
  // A row of three fields whose key, field 0, is 42; the stored row's key is the text 41.
  const KvDb2::CRow row = MakeRow(3, {{0, CValue(42)}});
  const KvDb2::CRow stored = MakeRow(3, {{0, CValue("41")}});
  // An empty row, whose field count and key the error record must cope with.
  const KvDb2::CRow none;

  // Each of the two throwing consumers writes one record per broadcast, and the third still logs.
  registry.ConsumersUpdate(table, row, stored, true);
  registry.ConsumersUpdate(table, none, none, false);

  // The second broadcast, with false and empty rows, is logged as an insert, with a dash for the
  // missing key.
  EXPECT_EQ(log, (Log{"r updated QUOTES 42", "r inserted QUOTES -"}));
  const std::string withRows =
      "ConsumersUpdate \"DoUpdate\" exception\n"
      "Table: QUOTES\n"
      "Row count: 3\n"
      "SourceRow count: 3\n"
      "Row ID: 42\n"
      "SourceRow ID: 41\n";
  const std::string withoutRows =
      "ConsumersUpdate \"DoUpdate\" exception\n"
      "Table: QUOTES\n"
      "Row count: 0\n"
      "SourceRow count: 0\n";
  // Four records: two with rows from the first broadcast, then two for the empty rows, which leave
  // out the ID lines.
  EXPECT_EQ(ReadFile(directory.File("ErrorLog.txt")),
            withRows + withRows + withoutRows + withoutRows);
}

TEST(ConsumerRegistry, AnUnwritableErrorLogLosesOnlyTheRecord) {
  KvTest::CTempModuleDirectory directory;
  std::filesystem::create_directory(directory.File("ErrorLog.txt"));  // fopen "a" fails
  CConsumerRegistry registry;
  Log log;
  // The record cannot be written, yet the exception is still caught and the next consumer runs.
  CThrowingConsumer broken(&registry, true);
  CRecordingConsumer next(&registry, "r", log);
  next.Subscribe("QUOTES");
  KvDb2::CTable table = NamedTable("QUOTES");
  const KvDb2::CRow row = MakeRow(1, {{0, CValue(1)}});
  registry.ConsumersUpdate(table, row, row, false);
  EXPECT_EQ(log, Log{"r inserted QUOTES 1"});
}

// Deletes, clears and completed snapshots are not isolated: the exception
// ends the broadcast and reaches the caller.
TEST(ConsumerRegistry, DeleteBroadcastEndsAtTheFirstException) {
  KvTest::CTempModuleDirectory directory;
  CConsumerRegistry registry;
  Log log;
  CThrowingConsumer broken(&registry, true);
  CRecordingConsumer next(&registry, "r", log);
  next.Subscribe("QUOTES");
  KvDb2::CTable table = NamedTable("QUOTES");
  const KvDb2::CRow row = MakeRow(1, {{0, CValue(1)}});
  // The first consumer's exception escapes ConsumersDelete, so the later consumer never logs and
  // no record is written.
  EXPECT_THROW(registry.ConsumersDelete(table, row), Win32::CException);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(std::filesystem::exists(directory.File("ErrorLog.txt")));
}

TEST(ConsumerRegistry, BroadcastsReachFollowersInRegistrationOrder) {
  CConsumerRegistry registry;
  Log log;
  CRecordingConsumer a(&registry, "a", log);
  CRecordingConsumer b(&registry, "b", log);
  // other follows U and must hear none of the T broadcasts.
  CRecordingConsumer other(&registry, "o", log);
  a.Subscribe("T");
  b.Subscribe("T");
  other.Subscribe("U");
  KvDb2::CTable table = NamedTable("T");
  const KvDb2::CRow row = MakeRow(1, {{0, CValue(5)}});
  registry.ConsumersUpdate(table, row, row, false);
  registry.ConsumersDelete(table, row);
  registry.ConsumersClear(table);
  registry.ConsumersComplete(table);
  // For every kind of broadcast, a runs before b, in the order they were built.
  EXPECT_EQ(log, (Log{"a inserted T 5", "b inserted T 5", "a deleted T 5", "b deleted T 5",
                      "a cleared T", "b cleared T", "a complete T", "b complete T"}));
}

TEST(ConsumerRegistry, OnlineAndOfflineReachEveryConsumer) {
  CConsumerRegistry registry;
  Log log;
  CRecordingConsumer a(&registry, "a", log);
  CRecordingConsumer b(&registry, "b", log);
  a.Subscribe("T");
  EXPECT_FALSE(registry.IsOnline());
  // Only a follows T, yet both hear online and offline: these go to every consumer, not only to
  // followers.
  registry.ConsumersOnline();
  EXPECT_TRUE(registry.IsOnline());
  registry.ConsumersOffline();
  EXPECT_FALSE(registry.IsOnline());
  EXPECT_EQ(log, (Log{"a online", "b online", "a offline", "b offline"}));
}

// A message box opened from a callback runs a nested event loop, in which the
// controller goes on draining its queue: broadcasts nest, and consumers are
// made and deleted while the outer broadcast is still walking its members.
class CLoopingMessageBoxes : public Platform::IMessageBoxes {
 public:
  // Installs itself as the message box provider for its lifetime and puts the previous one back on
  // destruction.
  explicit CLoopingMessageBoxes(std::function<void()> whileOpen)
      : m_whileOpen(std::move(whileOpen)), m_previous(Platform::SetMessageBoxes(this)) {}
  ~CLoopingMessageBoxes() override { Platform::SetMessageBoxes(m_previous); }
  // Runs the callback in place of a shown box, then answers IDOK.
  int Show(HWND, const std::wstring&, const std::wstring&, UINT) override {
    ++shown;
    if (m_whileOpen) m_whileOpen();
    return IDOK;
  }
  int shown = 0;

 private:
  std::function<void()> m_whileOpen;
  Platform::IMessageBoxes* m_previous;
};

TEST(ConsumerRegistry, MembersChangedDuringANestedLoopAreSkippedOrWaitForTheNextBroadcast) {
  CConsumerRegistry registry;
  Log log;
  KvDb2::CTable table = NamedTable("T");
  const KvDb2::CRow outerRow = MakeRow(1, {{0, CValue(1)}});
  const KvDb2::CRow innerRow = MakeRow(1, {{0, CValue(2)}});

  auto first = std::make_unique<CRecordingConsumer>(&registry, "first", log);
  auto second = std::make_unique<CRecordingConsumer>(&registry, "second", log);
  auto doomed = std::make_unique<CRecordingConsumer>(&registry, "doomed", log);
  std::unique_ptr<CRecordingConsumer> late;
  for (auto* c : {first.get(), second.get(), doomed.get()}) c->Subscribe("T");

  bool nested = false;
  // While the box is open: a nested update runs, the third consumer is deleted, a fourth is made
  // and subscribed, and the second consumer is deleted from inside its own callback.
  CLoopingMessageBoxes boxes([&] {
    // What a drained queue may do while the box is open.
    registry.ConsumersUpdate(table, innerRow, innerRow, true);
    doomed.reset();
    late = std::make_unique<CRecordingConsumer>(&registry, "late", log);
    late->Subscribe("T");
    second.reset();  // deletes the consumer whose callback opened the box
  });
  // nested keeps the nested update from opening a second box.
  second->onUpdate = [&] {
    if (nested) return;
    nested = true;
    MessageBoxW(nullptr, L"Ошибка", L"Ошибка!", MB_ICONHAND);
  };

  registry.ConsumersUpdate(table, outerRow, outerRow, false);
  EXPECT_EQ(boxes.shown, 1);
  // Trace: first and second hear the outer insert; the box opens in second's callback; the nested
  // update reaches first, second and doomed; after that the outer walk skips doomed, now gone, and
  // does not reach late.
  EXPECT_EQ(log, (Log{"first inserted T 1", "second inserted T 1", "first updated T 2",
                      "second updated T 2", "doomed updated T 2"}));

  log.clear();
  registry.ConsumersUpdate(table, outerRow, outerRow, false);
  // The next broadcast sees the members as they now stand: first and late.
  EXPECT_EQ(log, (Log{"first inserted T 1", "late inserted T 1"}));
}

// A consumer freed during a broadcast and another made at once may share an
// address; the newcomer is not taken for the one that was snapshotted.
TEST(ConsumerRegistry, ANewcomerAtAFreedAddressWaitsForTheNextBroadcast) {
  CConsumerRegistry registry;
  Log log;
  KvDb2::CTable table = NamedTable("T");
  const KvDb2::CRow row = MakeRow(1, {{0, CValue(9)}});
  CRecordingConsumer trigger(&registry, "trigger", log);
  // Raw storage, so the newcomer can be built at exactly the address of the freed victim.
  alignas(CRecordingConsumer) unsigned char storage[sizeof(CRecordingConsumer)];
  auto* victim = new (storage) CRecordingConsumer(&registry, "victim", log);
  trigger.Subscribe("T");
  victim->Subscribe("T");
  // The trigger runs first, then destroys the victim and builds the newcomer in its place.
  trigger.onUpdate = [&] {
    victim->~CRecordingConsumer();
    victim = new (storage) CRecordingConsumer(&registry, "newcomer", log);
    victim->Subscribe("T");
  };
  registry.ConsumersUpdate(table, row, row, false);
  trigger.onUpdate = nullptr;
  registry.ConsumersUpdate(table, row, row, false);
  // In the first broadcast only the trigger is heard, so the newcomer at the victim's address was
  // not taken for it; the second broadcast reaches both.
  EXPECT_EQ(log, (Log{"trigger inserted T 9", "trigger inserted T 9", "newcomer inserted T 9"}));
  // The consumer was built in a plain array with placement new, so it must be destroyed by hand.
  victim->~CRecordingConsumer();
}

}  // namespace
