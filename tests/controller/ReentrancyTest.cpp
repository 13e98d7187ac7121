// Message boxes opened from handlers run a nested event loop in which the
// main frame's timer keeps draining the queue: ProcessEvents re-enters. The
// scripted boxes below drain while they are "open".

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/MessageBox.h"
#include "tests/controller/ControllerFixture.h"
#include "tests/peer/LoopbackPeer.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempModuleDirectory.h"

namespace {

using KvTest::CRecordingConsumer;
using KvTest::CScriptedMessageBoxes;
using KvTest::CTestController;
using KvTest::FieldText;
using KvTest::kMustHappenMs;
using KvTest::PostFrame;
using KvTest::PumpUntil;
using KvTest::Wire;

// Reports every status in a box, as the terminal does, and rebuilds its
// tables on message 224, as a catalog reload does.
class CBoxingController : public CTestController {
 public:
  CBoxingController() {
    m_onReport = [](const KvComm2::CStatusRecord& record) {
      MessageBoxW(nullptr, Platform::Cp1251ToWide(record.GetText()).c_str(), L"Ошибка!", MB_ICONHAND);
    };
  }
  bool OnMessage224(CMessage&) override {
    CreateTables();
    ++m_rebuilds;
    return false;
  }
  int m_rebuilds = 0;
};

TEST(Reentrancy, ABoxOpenedByAStatusKeepsDrainingTheQueueAndNestedBoxesToo) {
  CBoxingController controller;
  controller.Start();
  std::vector<size_t> waitingWhenOpen;
  CScriptedMessageBoxes boxes;
  boxes.SetWhileOpen([&] {
    waitingWhenOpen.push_back(controller.GetQueueLength());
    controller.ProcessEvents(kMustHappenMs);
  });
  PostFrame(controller, Wire("|200^77|"));
  for (int key = 1; key <= 10; ++key) PostFrame(controller, Wire("|2^QUOTES^x~0`" + std::to_string(key) + "|"));
  PostFrame(controller, Wire("|200^78|"));
  for (int key = 11; key <= 20; ++key) PostFrame(controller, Wire("|2^QUOTES^x~0`" + std::to_string(key) + "|"));

  controller.ProcessEvents(50);
  EXPECT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(waitingWhenOpen, (std::vector<size_t>{21, 10}));
  EXPECT_EQ(controller.Table("QUOTES").GetRowCount(), 20u);
  EXPECT_EQ(controller.GetQueueLength(), 0u);
}

TEST(Reentrancy, TablesAreNotChangedUnderANotificationThatOpensABox) {
  CBoxingController controller;
  controller.Start();
  CScriptedMessageBoxes boxes;
  size_t parkedWhenOpen = 0;
  size_t waitingWhenClosed = 99;
  boxes.SetWhileOpen([&] {
    controller.ProcessEvents(kMustHappenMs);
    parkedWhenOpen = controller.GetParkedEventCount();
    waitingWhenClosed = controller.GetQueueLength();
  });
  // The consumer reads the row it is handed after its box closes; the
  // clear, the delete and the rebuild of the tables must wait until then.
  CRecordingConsumer consumer(&controller, "QUOTES");
  std::string nameAfterBox;
  consumer.m_onChange = [&](KvDb2::CTable& table, const KvDb2::CRow& row) {
    if (row.GetField(0).ToInt32() != 1) return;
    MessageBoxW(nullptr, L"order", L"Внимание!", MB_ICONEXCLAMATION);
    nameAfterBox = table.GetName() + " " + row.GetField(1).ToText();
  };
  PostFrame(controller, Wire("|2^QUOTES^x~0`1~1`LONG-NAME-THAT-IS-OWNED|"));
  PostFrame(controller, Wire("|1^QUOTES^1|"));
  PostFrame(controller, Wire("|4^QUOTES|"));
  PostFrame(controller, Wire("|224^x|"));
  PostFrame(controller, Wire("|2^QUOTES^x~0`2|"));
  while (controller.ProcessEvent()) {
  }
  EXPECT_EQ(nameAfterBox, "QUOTES LONG-NAME-THAT-IS-OWNED");
  EXPECT_EQ(parkedWhenOpen, 4u);
  EXPECT_EQ(waitingWhenClosed, 0u);
  EXPECT_EQ(controller.GetParkedEventCount(), 0u);
  EXPECT_EQ(controller.m_rebuilds, 1);
  // The consumer follows the table by name, so it hears of the new one too.
  EXPECT_EQ(consumer.m_calls, (std::vector<std::string>{"insert QUOTES 1", "delete QUOTES 1 fields 6",
                                                        "clear QUOTES", "insert QUOTES 2"}));
  EXPECT_EQ(controller.Table("QUOTES").GetRowCount(), 1u);
}

// With the real communication thread and the terminal's limit of 16: while a
// box stays open, the server streams far more than the queue holds and pings;
// the nested drain keeps the thread reading, so every ping is answered.
TEST(Reentrancy, AnOpenBoxDoesNotStallTheCommunicationThread) {
  KvTest::CTempModuleDirectory directory;
  KvTest::PeerOptions options;
  options.onFrame = [](KvTest::CLoopbackPeer& peer, const std::string& frame) {
    if (frame == "\x1C" "100\x1D" "50\x1F" "00:00:00\x1C") peer.SendFrames(Wire("|200^50^00:00:00|"));
  };
  KvTest::CLoopbackPeer peer(options);
  CBoxingController controller;
  controller.SetMaxQueueLength(16);
  controller.Start();
  controller.m_server = {L"127.0.0.1", peer.GetPort(), L"user", L"secret", L""};
  ASSERT_TRUE(controller.Connect());
  ASSERT_TRUE(PumpUntil(controller, [&] { return controller.IsDataLoaded(); }));

  std::atomic<bool> pinged{false};
  std::atomic<bool> answered{false};
  CScriptedMessageBoxes boxes;
  boxes.SetWhileOpen([&] {
    std::thread server([&] {
      std::string rows;
      for (int key = 1; key <= 500; ++key) rows += Wire("|2^QUOTES^x~0`" + std::to_string(key) + "|");
      peer.SendFrames(rows);
      answered = peer.PingAndCheck("12:00:00", kMustHappenMs);
      pinged = true;
    });
    PumpUntil(controller, [&] { return pinged.load(); });
    server.join();
  });
  peer.SendFrames(Wire("|200^77|"));
  ASSERT_TRUE(PumpUntil(controller, [&] { return !boxes.Shown().empty(); }));
  EXPECT_TRUE(answered);
  ASSERT_TRUE(PumpUntil(controller, [&] { return controller.Table("QUOTES").GetRowCount() == 500; }));
}

}  // namespace
