/*
 * Checks the filtering a CConsumer applies before its callbacks run: the table name must be one it
 * subscribes to, and the consumer must be enabled. kCalls drives the same check through each of
 * the four entry points. The later tests cover when subscription changes take effect, the cache of
 * the last table name, and registration with a registry that may be destroyed first.
 */
#include "controller/Consumer.h"

#include <gtest/gtest.h>

#include "controller/ConsumerRegistry.h"
#include "tests/controller/ControllerTestSupport.h"

using namespace KvControllerTest;

namespace {

struct Call {
  const char* name;
  std::function<void(CConsumer&, const std::string&, KvDb2::CTable&, const KvDb2::CRow&)> call;
  const char* heard;  // what the consumer logs for table A
};

// One entry per entry point, with the line the recording consumer logs when it hears table A.
const Call kCalls[] = {
    {"update", [](CConsumer& c, const std::string& n, KvDb2::CTable& t,
                  const KvDb2::CRow& r) { c.DoUpdate(n, t, r, r, true); },
     "c updated A 7"},
    {"delete", [](CConsumer& c, const std::string& n, KvDb2::CTable& t,
                  const KvDb2::CRow& r) { c.DoDelete(n, t, r); },
     "c deleted A 7"},
    {"clear", [](CConsumer& c, const std::string& n, KvDb2::CTable& t,
                 const KvDb2::CRow&) { c.DoClear(n, t); },
     "c cleared A"},
    {"complete", [](CConsumer& c, const std::string& n, KvDb2::CTable& t,
                    const KvDb2::CRow&) { c.DoComplete(n, t); },
     "c complete A"},
};

TEST(Consumer, HearsOnlyTheTablesItFollowsAndOnlyWhileEnabled) {
  KvDb2::CTable a = NamedTable("A");
  KvDb2::CTable b = NamedTable("B");
  const KvDb2::CRow row = MakeRow(2, {{0, CValue(7)}});
  for (const auto& c : kCalls) {
    Log log;
    CRecordingConsumer consumer(nullptr, "c", log);
    consumer.Subscribe("A");
    // B is not followed, so nothing is heard; once disabled, not even A is heard.
    c.call(consumer, "B", b, row);
    EXPECT_TRUE(log.empty()) << c.name;
    consumer.Disable();
    c.call(consumer, "A", a, row);
    EXPECT_TRUE(log.empty()) << c.name;
    consumer.Enable();
    c.call(consumer, "A", a, row);
    EXPECT_EQ(log, Log{c.heard}) << c.name;
  }
}

TEST(Consumer, SubscribeAndUnsubscribeTakeEffectAtTheNextUpdate) {
  KvDb2::CTable b = NamedTable("B");
  const KvDb2::CRow row = MakeRow(1, {{0, CValue(1)}});
  Log log;
  CRecordingConsumer consumer(nullptr, "c", log);
  consumer.DoUpdate("B", b, row, row, false);  // caches "B is not followed"
  consumer.Subscribe("B");
  consumer.DoUpdate("B", b, row, row, false);  // caches "B is followed"
  consumer.Unsubscribe("B");
  consumer.DoUpdate("B", b, row, row, false);
  consumer.Subscribe("B");
  consumer.UnsubscribeAll();
  consumer.DoUpdate("B", b, row, row, false);
  // Only the second update is heard: the Unsubscribe and the UnsubscribeAll each stop the update
  // that follows them.
  EXPECT_EQ(log, Log{"c inserted B 1"});
}

// Tables are recreated at every catalog reload, so the storage of a name says
// nothing about the table: the cache must compare the text.
TEST(Consumer, LastTableCacheComparesTheNameText) {
  KvDb2::CTable a = NamedTable("A");
  const KvDb2::CRow row = MakeRow(1, {{0, CValue(3)}});
  Log log;
  CRecordingConsumer consumer(nullptr, "c", log);
  consumer.Subscribe("A");
  std::string name = "A";
  consumer.DoUpdate(name, a, row, row, false);
  name = "X";  // same storage, another table
  // If the cache compared the string's address, X would be taken for A and the update heard.
  consumer.DoUpdate(name, a, row, row, false);
  name = "A";
  consumer.DoUpdate(name, a, row, row, true);
  EXPECT_EQ(log, (Log{"c inserted A 3", "c updated A 3"}));
}

TEST(Consumer, RegistersForItsLifetimeAndSurvivesItsRegistry) {
  Log log;
  auto registry = std::make_unique<CConsumerRegistry>();
  {
    CRecordingConsumer consumer(registry.get(), "c", log);
    EXPECT_TRUE(registry->IsRegistered(&consumer));
    EXPECT_EQ(consumer.GetRegistry(), registry.get());
  }
  // Destroying the consumer unregisters it.
  EXPECT_EQ(registry->GetConsumerCount(), 0u);

  CRecordingConsumer survivor(registry.get(), "s", log);
  // Destroying the registry first clears the consumer's pointer to it.
  registry.reset();
  EXPECT_EQ(survivor.GetRegistry(), nullptr);  // its destructor then touches nothing
}

}  // namespace
