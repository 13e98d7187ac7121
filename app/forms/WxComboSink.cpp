/*
 * Implements the wx side of the controller's combo sink and window-text source; GetWindowText
 * chooses how to read a control by its concrete wx type.
 */
#include "app/forms/WxComboSink.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

void CWxComboSink::SetRedraw(bool redraw) {
  // Freeze and Thaw nest: keep them paired however often either is asked.
  if (!redraw && !m_frozen) {
    m_window->Freeze();
    m_frozen = true;
  } else if (redraw && m_frozen) {
    m_window->Thaw();
    m_frozen = false;
  }
}

std::wstring CWxWindowText::GetWindowText(size_t maxChars) {
  wxString text;
  // A combo box is asked for its value first, so the text typed into it is read and not only its
  // selected item.
  if (auto* combo = dynamic_cast<wxComboBox*>(m_window)) {
    text = combo->GetValue();
  } else if (auto* edit = dynamic_cast<wxTextCtrl*>(m_window)) {
    text = edit->GetValue();
  } else if (auto* choice = dynamic_cast<wxChoice*>(m_window)) {
    text = choice->GetStringSelection();
  } else if (m_window != nullptr) {
    text = m_window->GetLabel();
  }
  std::wstring wide = text.ToStdWstring();
  // Longer text is cut to maxChars: eight characters with maxChars 5 keep the first five. A null
  // window gives an empty string.
  if (wide.size() > maxChars) wide.resize(maxChars);
  return wide;
}
