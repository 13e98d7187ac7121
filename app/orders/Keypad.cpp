/*
 * Maps each keypad button's control id to the key it stands for, and applies such a key to an
 * edit's text and selection as a key-down would. TypeKey clamps the selection into the text, then
 * handles backspace, a digit or the point, and ignores any other key.
 */
#include "app/orders/Keypad.h"

#include <algorithm>

#include "app/res/Resource.h"

namespace {

const CKeypadKey kKeys[] = {
    {IDC_KEYPAD_FIRST + 0, L"1", 0x31, 130},  {IDC_KEYPAD_FIRST + 1, L"2", 0x32, 131},
    {IDC_KEYPAD_FIRST + 2, L"3", 0x33, 132},  {IDC_KEYPAD_FIRST + 3, L"4", 0x34, 133},
    {IDC_KEYPAD_FIRST + 4, L"5", 0x35, 134},  {IDC_KEYPAD_FIRST + 5, L"6", 0x36, 135},
    {IDC_KEYPAD_FIRST + 6, L"7", 0x37, 136},  {IDC_KEYPAD_FIRST + 7, L"8", 0x38, 137},
    {IDC_KEYPAD_FIRST + 8, L"9", 0x39, 138},  {IDC_KEYPAD_FIRST + 9, L"0", 0x30, 139},
    {IDC_KEYPAD_FIRST + 10, L".", VK_OEM_PERIOD, 180}, {IDC_KEYPAD_FIRST + 11, L"<-", VK_BACK, 142},
};

}  // namespace

const CKeypadKey* FindKeypadKey(int id) {
  for (const CKeypadKey& key : kKeys)
    if (key.id == id) return &key;
  return nullptr;
}

void TypeKey(std::wstring& text, long& from, long& to, int virtualKey) {
  const long length = static_cast<long>(text.size());
  // A selection past the end or reversed collapses instead of reaching erase out of range: text
  // "12", from 5, to 1 becomes from 2, to 2.
  from = std::clamp(from, 0L, length);
  to = std::clamp(to, from, length);
  if (virtualKey == VK_BACK) {
    // With no selection, backspace takes the character before the caret; at position 0 it removes
    // nothing.
    if (from == to && from > 0) --from;
    text.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    to = from;
    return;
  }
  wchar_t typed = 0;
  if (virtualKey >= 0x30 && virtualKey <= 0x39) typed = static_cast<wchar_t>(L'0' + (virtualKey - 0x30));
  if (virtualKey == VK_OEM_PERIOD) typed = L'.';
  if (typed == 0) return;
  text.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), 1, typed);
  from = to = from + 1;
}
