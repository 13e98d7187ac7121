#pragma once
// The order form's on-screen keypad: each key is a key press sent to the
// field that has the focus, and what that press does to the field's text.

#include <string>

struct CKeypadKey {
  int id;  // the key's control
  const wchar_t* text;
  int virtualKey;
  int scanCode;
};

constexpr int VK_BACK = 0x08;
constexpr int VK_OEM_PERIOD = 0xBE;

// The key of a control; null for a control that is not a key.
const CKeypadKey* FindKeypadKey(int id);

// A key-down in an edit whose selection runs from `from` to `to`: a character
// replaces the selection, backspace deletes it or else the character before
// the caret. `from` and `to` become the caret.
void TypeKey(std::wstring& text, long& from, long& to, int virtualKey);
