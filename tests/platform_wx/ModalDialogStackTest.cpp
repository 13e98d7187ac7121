/*
 * Tests EndModalWhenUncovered. A dialog under another modal dialog keeps running until the upper
 * one ends, then ends with the given result. An uncovered dialog ends at once. RunModal runs the
 * lambda inside the dialog's modal loop.
 */
#include "platform/wx/ModalDialogStack.h"

#include <gtest/gtest.h>
#include <wx/timer.h>

#include "tests/support/wx/WxTestSupport.h"

// The test main registers the stack, as the program does.
TEST(ModalDialogStack, CoveredDialogEndsRightAfterTheOneAboveIt) {
  Platform::CModalDialogStack* stack = Platform::CModalDialogStack::Get();
  ASSERT_NE(stack, nullptr);
  wxDialog* lower = new wxDialog(nullptr, wxID_ANY, "lower");
  wxDialog* upper = new wxDialog(nullptr, wxID_ANY, "upper");
  bool lowerEndedWhileCovered = false;
  int upperResult = 0;
  wxTimer watch;
  int watched = 0;
  // Every 10 ms the timer records whether the lower dialog ended while the upper one was still
  // modal.
  watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    ++watched;
    if (upper->IsModal() && !lower->IsModal()) lowerEndedWhileCovered = true;
  });
  const int lowerResult = KvTest::RunModal(*lower, [&] {
    upperResult = KvTest::RunModal(*upper, [&] {
      EXPECT_TRUE(stack->IsCovered(lower));
      Platform::EndModalWhenUncovered(lower, wxID_OK);
      watch.Start(10);
      // Ten looks while the upper one covers it: an end would have come by then.
      EXPECT_TRUE(KvTest::PumpUntil([&] { return watched >= 10; })) << "the watch never ticks";
      EXPECT_TRUE(lower->IsModal());
      // Ending the upper dialog uncovers the lower one, which then ends with the result asked for
      // earlier.
      upper->EndModal(wxID_CANCEL);
    });
  });
  watch.Stop();
  EXPECT_EQ(upperResult, wxID_CANCEL);
  EXPECT_EQ(lowerResult, wxID_OK);
  EXPECT_FALSE(lowerEndedWhileCovered);
  // Both ends pop the dialogs off the stack.
  EXPECT_TRUE(stack->Dialogs().empty());
  lower->Destroy();
  upper->Destroy();
  KvTest::DestroyAllTopLevels();
}

TEST(ModalDialogStack, UncoveredDialogEndsAtOnce) {
  wxDialog* dialog = new wxDialog(nullptr, wxID_ANY, "alone");
  const int result = KvTest::RunModal(*dialog, [&] { Platform::EndModalWhenUncovered(dialog, wxID_OK); });
  EXPECT_EQ(result, wxID_OK);
  dialog->Destroy();
  KvTest::DestroyAllTopLevels();
}
