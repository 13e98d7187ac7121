#pragma once
// The real message boxes: wx's message dialog, modal over the owner window.

#include "platform/MessageBox.h"

namespace Platform {

class CWxMessageBoxes : public IMessageBoxes {
 public:
  // A box that cannot be shown (no application, or wx fails) answers with its
  // default button, as the standard-error service does.
  int Show(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style) override;
};

// The wx dialog style for a box style: buttons, icon and default button.
long WxMessageStyle(UINT style);
// The box's answer for the id wx returns; IDCANCEL for anything unknown.
int MessageAnswerFromWx(int wxId);

}  // namespace Platform
