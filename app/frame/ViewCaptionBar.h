#pragma once
// The one-line bar across the top of the views' window: the active view's
// title on the left, the "v", "<", ">" and "x" buttons at the right edge.

#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include "app/forms/CaptionBar.h"
#include "app/forms/FillBitmapButton.h"

class CViewCaptionBar : public wxPanel, public ICaptionBar {
 public:
  CViewCaptionBar(wxWindow* parent, ICaptionBarCommands* commands);
  ~CViewCaptionBar() override;

  void SetTitle(const std::wstring& title) override;
  void ShowChooseButton(bool show) override;
  int GetHeight() const override { return m_height; }

  CFillBitmapButton* GetButton(int id) const;
  wxString GetTitle() const { return m_title->GetLabel(); }

 private:
  // The bar spans the parent's width at its top, so the buttons stay at the
  // right edge whatever the parent's width.
  void FollowParent();
  void OnParentSize(wxSizeEvent& event);
  void OnButton(wxCommandEvent& event);

  ICaptionBarCommands* m_commands;
  wxStaticText* m_title;
  CFillBitmapButton* m_buttons[4];
  int m_height;
};

// The workspace's hold on its bar: the bar is a child window that its parent
// may destroy first, so the owner forgets it then and destroys it otherwise.
class CViewCaptionBarOwner : public ICaptionBar {
 public:
  explicit CViewCaptionBarOwner(CViewCaptionBar* bar) : m_bar(bar) {}
  ~CViewCaptionBarOwner() override {
    if (m_bar) m_bar->Destroy();
  }
  void SetTitle(const std::wstring& title) override {
    if (m_bar) m_bar->SetTitle(title);
  }
  void ShowChooseButton(bool show) override {
    if (m_bar) m_bar->ShowChooseButton(show);
  }
  int GetHeight() const override { return m_bar ? m_bar->GetHeight() : 0; }

 private:
  wxWeakRef<CViewCaptionBar> m_bar;
};
