/*
 * Checks the platform message box. DefaultAnswer returns the answer of the button picked by the
 * MB_DEFBUTTON flag, or the first button when no flag is set. While a CScriptedMessageBoxes object
 * lives, boxes return its scripted answers and record each text and caption. After it is
 * destroyed, a box writes "[caption] text" to stderr and returns its default.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include "tests/support/ScriptedMessageBoxes.h"

struct DefaultCase { UINT style; int answer; };
const DefaultCase kDefaults[] = {
    {MB_OK, IDOK},
    {MB_OKCANCEL, IDOK},
    {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
    {MB_YESNO | MB_ICONQUESTION, IDYES},
    {MB_YESNO | MB_DEFBUTTON2, IDNO},
    {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
};

TEST(MessageBox, DefaultAnswerIsTheDefaultButton) {
  for (const auto& c : kDefaults) EXPECT_EQ(Platform::DefaultAnswer(c.style), c.answer) << c.style;
}

TEST(MessageBox, GoesThroughTheInstalledServiceUntilItIsRemoved) {
  {
    KvTest::CScriptedMessageBoxes boxes({IDNO});
    EXPECT_EQ(MessageBoxW(nullptr, L"Вы уверены?", L"Внимание", MB_YESNO), IDNO);
    // The script held one answer, so the second box gets its default, Yes, and its null caption is
    // recorded as empty.
    EXPECT_EQ(MessageBoxW(nullptr, L"second", nullptr, MB_YESNO), IDYES);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, L"Вы уверены?");
    EXPECT_EQ(boxes.Shown()[0].caption, L"Внимание");
    EXPECT_EQ(boxes.Shown()[1].caption, L"");
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxW(nullptr, L"text", L"caption", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[caption] text\n");
}
