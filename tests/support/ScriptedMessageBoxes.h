#pragma once
// Message boxes for tests: records every box shown and answers from a script
// (the default button once the script runs out). Installed for its lifetime.

#include <deque>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

namespace KvTest {

struct ShownBox {
  HWND owner;
  std::wstring text;
  std::wstring caption;
  UINT style;
};

class CScriptedMessageBoxes : public Platform::IMessageBoxes {
 public:
  explicit CScriptedMessageBoxes(std::deque<int> answers = {});
  ~CScriptedMessageBoxes() override;

  int Show(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style) override;

  const std::vector<ShownBox>& Shown() const { return m_shown; }

 private:
  std::deque<int> m_answers;
  std::vector<ShownBox> m_shown;
  Platform::IMessageBoxes* m_previous;
};

}  // namespace KvTest
