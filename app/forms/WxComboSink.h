#pragma once
// A wx choice or combo box as the controller fills it, and a wx control's
// text as the controller reads it.

#include <wx/ctrlsub.h>
#include <wx/window.h>

#include "controller/ComboSink.h"
#include "controller/WindowTextSource.h"

class CWxComboSink : public IComboSink {
 public:
  // The window is the control that holds the items (a wxChoice or wxComboBox).
  CWxComboSink(wxWindow* window, wxItemContainer* items) : m_window(window), m_items(items) {}
  ~CWxComboSink() override { SetRedraw(true); }

  void ResetContent() override { m_items->Clear(); }
  // Repainting is held off while many items go in.
  void SetRedraw(bool redraw) override;
  int AddString(const std::wstring& text) override { return m_items->Append(wxString(text)); }
  void SetCurSel(int index) override { m_items->SetSelection(index); }
  void Update() override { m_window->Update(); }

 private:
  wxWindow* m_window;
  wxItemContainer* m_items;
  bool m_frozen = false;
};

class CWxWindowText : public IWindowTextSource {
 public:
  explicit CWxWindowText(wxWindow* window) : m_window(window) {}
  // An edit's value, a list's current item, any other control's label.
  std::wstring GetWindowText(size_t maxChars) override;

 private:
  wxWindow* m_window;
};
