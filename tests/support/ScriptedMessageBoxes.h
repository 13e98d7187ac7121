#pragma once
// Message boxes for tests: records every box shown and answers from a script
// (the default button once the script runs out). Installed for its lifetime.

#include <deque>
#include <functional>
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
  // Forgets the boxes shown so far, for a test that runs its case again.
  void ClearShown() { m_shown.clear(); }
  // Runs while a box is "open", before it is answered: the place for what a
  // real box's nested event loop does meanwhile (the main frame's timers).
  void SetWhileOpen(std::function<void()> whileOpen) { m_whileOpen = std::move(whileOpen); }

 private:
  std::deque<int> m_answers;
  std::vector<ShownBox> m_shown;
  std::function<void()> m_whileOpen;
  Platform::IMessageBoxes* m_previous;
};

}  // namespace KvTest
