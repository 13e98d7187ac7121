/*
 * Stands in for message boxes while it lives, recording every box shown and answering from a queue
 * of scripted replies, then with the platform default once the queue is empty.
 */
#include "tests/support/ScriptedMessageBoxes.h"

namespace KvTest {

CScriptedMessageBoxes::CScriptedMessageBoxes(std::deque<int> answers)
    : m_answers(std::move(answers)), m_previous(Platform::SetMessageBoxes(this)) {}

CScriptedMessageBoxes::~CScriptedMessageBoxes() { Platform::SetMessageBoxes(m_previous); }

int CScriptedMessageBoxes::Show(HWND owner, const std::wstring& text, const std::wstring& caption,
                                UINT style) {
  m_shown.push_back({owner, text, caption, style});
  // The hook runs before the answer is taken, while the box counts as open.
  if (m_whileOpen) m_whileOpen();
  if (m_answers.empty()) return Platform::DefaultAnswer(style);
  const int answer = m_answers.front();
  m_answers.pop_front();
  return answer;
}

}  // namespace KvTest
