/*
 * Checks TypeKey, which applies one key press to a text and its selection, and FindKeypadKey,
 * which maps the keypad's command ids to keys. Digits and the period replace the selection.
 * Backspace deletes the selection, or the character before the caret when nothing is selected, and
 * other keys change nothing.
 */
#include "app/orders/Keypad.h"

#include <gtest/gtest.h>

#include "app/res/Resource.h"

namespace {

struct KeyCase {
  const wchar_t* before;
  long from, to;
  int key;
  const wchar_t* after;
  long caret;
};
// A selection past the end acts at the end: "1" with 9..9 and the 0 key gives "10" with the caret
// at 2. Selecting 1..3 in "250.5" and pressing backspace deletes "50".
const KeyCase kKeyCases[] = {
    {L"12", 2, 2, 0x35, L"125", 3},        {L"12", 0, 0, VK_OEM_PERIOD, L".12", 1},
    {L"250.5", 5, 5, VK_BACK, L"250.", 4}, {L"250.5", 0, 0, VK_BACK, L"250.5", 0},
    {L"250.5", 0, 5, 0x37, L"7", 1},       {L"250.5", 1, 3, VK_BACK, L"2.5", 1},
    {L"", 0, 0, VK_BACK, L"", 0},          {L"1", 9, 9, 0x30, L"10", 2},
    {L"1", 0, 0, 0x41, L"1", 0},
};

TEST(Keypad, AKeyPressTypesIntoTheSelectionOrDeletesBeforeTheCaret) {
  for (const auto& c : kKeyCases) {
    std::wstring text = c.before;
    long from = c.from, to = c.to;
    TypeKey(text, from, to, c.key);
    EXPECT_EQ(text, c.after) << c.before << " " << c.key;
    EXPECT_EQ(from, c.caret) << c.before << " " << c.key;
    EXPECT_EQ(to, c.caret) << c.before << " " << c.key;
  }
}

TEST(Keypad, KeysAreTheDigitsThePeriodAndBackspace) {
  ASSERT_NE(FindKeypadKey(IDC_KEYPAD_FIRST), nullptr);
  EXPECT_EQ(FindKeypadKey(IDC_KEYPAD_FIRST)->virtualKey, 0x31);
  EXPECT_EQ(FindKeypadKey(IDC_KEYPAD_FIRST + 9)->virtualKey, 0x30);
  EXPECT_EQ(FindKeypadKey(IDC_KEYPAD_FIRST + 10)->virtualKey, VK_OEM_PERIOD);
  EXPECT_EQ(FindKeypadKey(IDC_KEYPAD_LAST)->virtualKey, VK_BACK);
  EXPECT_EQ(FindKeypadKey(IDC_KEYPAD_LAST + 1), nullptr);
}

}  // namespace
