/*
 * Checks that CException keeps its place and message texts, reads null texts as "NULL", and shows
 * the message in a box captioned with the place. It also checks that CWin32Exception turns an
 * error code into the system text and is caught as CException. CScriptedMessageBoxes records the
 * boxes instead of showing them.
 */
#include "foundation/Exception.h"

#include <cerrno>

#include <gtest/gtest.h>

#include "platform/MessageBox.h"
#include "tests/support/ScriptedMessageBoxes.h"

using Win32::CException;
using Win32::CWin32Exception;

TEST(Exception, KeepsWhereAndWhatThroughCopies) {
  try {
    throw CException(L"KvDb2::CTable::GetColumn", L"Invalid column index.");
  } catch (const CException& e) {
    const CException copy = e;  // exceptions travel by value: copies keep both texts
    EXPECT_STREQ(copy.GetWhere(), L"KvDb2::CTable::GetColumn");
    EXPECT_STREQ(copy.GetWhat(), L"Invalid column index.");
  }
}

TEST(Exception, EmptyTextIsEmptyAndMissingTextReadsNull) {
  const CException empty(L"", L"");
  EXPECT_STREQ(empty.GetWhere(), L"");
  EXPECT_STREQ(empty.GetWhat(), L"");
  const CException missing(nullptr, nullptr);
  EXPECT_STREQ(missing.GetWhere(), L"NULL");
  EXPECT_STREQ(missing.GetWhat(), L"NULL");
}

TEST(Exception, ShowPutsTheMessageInTheTextAndThePlaceInTheCaption) {
  KvTest::CScriptedMessageBoxes boxes;
  // Show returns the box's answer, IDOK here, and the box uses a hand icon.
  EXPECT_EQ(CException(L"CConfigNode::Save", L"disk full").Show(nullptr), IDOK);
  EXPECT_EQ(CException(L"", L"no caption").Show(nullptr), IDOK);
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].text, L"disk full");
  EXPECT_EQ(boxes.Shown()[0].caption, L"CConfigNode::Save");
  EXPECT_EQ(boxes.Shown()[0].style, MB_ICONHAND);
  EXPECT_EQ(boxes.Shown()[1].caption, L"");
}

TEST(Exception, Win32ExceptionCarriesTheSystemTextAndIsCaughtAsBase) {
  try {
    throw CWin32Exception(L"CEvent::Wait() - WaitForSingleObject", EACCES);
  } catch (const CException& e) {
    EXPECT_STREQ(e.GetWhere(), L"CEvent::Wait() - WaitForSingleObject");
    EXPECT_EQ(std::wstring(e.GetWhat()), Win32::FormatSystemMessage(EACCES));
    // The code is an errno value, and its text is checked both against FormatSystemMessage and as
    // a literal.
    EXPECT_STREQ(e.GetWhat(), L"Permission denied");
    const auto* win32 = dynamic_cast<const CWin32Exception*>(&e);
    ASSERT_NE(win32, nullptr);
    EXPECT_EQ(win32->GetErrorCode(), static_cast<DWORD>(EACCES));
  }
}

TEST(Exception, UnknownCodeEndsWithTheTextOfTheFailedLookUp) {
  // An unknown code gives the same text as EINVAL, the error of the failed look-up, and never an
  // empty one.
  EXPECT_EQ(Win32::FormatSystemMessage(0xDEADBEEF), Win32::FormatSystemMessage(EINVAL));
  EXPECT_FALSE(Win32::FormatSystemMessage(0xDEADBEEF).empty());
}
