/*
 * Builds the caption bar from the IDD_CAPTIONBAR dialog template: a title that ellipsizes at its
 * end, then up to four bitmap buttons taken in order from the template's bitmap-button items, each
 * given a normal and a pressed bitmap by its position. The bar binds its parent's size events and
 * keeps itself at the parent's top edge, at full width and button height. The destructor unbinds
 * that handler. A click is routed by its button id to the commands interface.
 */
#include "app/frame/ViewCaptionBar.h"

#include <wx/sizer.h>

#include "app/forms/GuardedHandler.h"
#include "app/res/DialogTemplates.h"
#include "app/res/Resource.h"
#include "platform/wx/WxIds.h"

namespace {

// Buttons come in the template's order "v", "<", ">", "x"; bitmaps 217-220
// and, pressed, 221-224 in the same order.
constexpr int kButtonSize = 20;

}  // namespace

CViewCaptionBar::CViewCaptionBar(wxWindow* parent, ICaptionBarCommands* commands)
    : wxPanel(parent, Platform::ToWxId(IDD_CAPTIONBAR)), m_commands(commands) {
  const CDialogTemplate* layout = FindDialogTemplate(IDD_CAPTIONBAR);
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  m_title = new wxStaticText(this, IDC_CAPTION_TITLE, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
  // Proportion 1 gives the title all the width the buttons leave, which pushes the buttons to the
  // right edge.
  sizer->Add(m_title, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
  int index = 0;
  for (const auto& item : layout->items) {
    // Only bitmap-button items count, and only the first four, since m_buttons holds four; the
    // index picks the bitmaps, so the third such item gets IDB_CAPTION_FIRST + 2 and
    // IDB_CAPTION_PRESSED_FIRST + 2.
    if (item.kind != EControl::BitmapButton || index >= 4) continue;
    auto* button = new CFillBitmapButton(this, item.id, item.text, wxSize(kButtonSize, kButtonSize));
    button->LoadBitmaps(ResourceBitmap(IDB_CAPTION_FIRST + index),
                        ResourceBitmap(IDB_CAPTION_PRESSED_FIRST + index));
    sizer->Add(button, 0, wxALIGN_CENTER_VERTICAL);
    m_buttons[index++] = button;
  }
  SetSizer(sizer);
  m_height = kButtonSize;
  Bind(wxEVT_BUTTON, &CViewCaptionBar::OnButton, this);
  // Bound on the parent because the bar must follow the parent's size; the destructor unbinds it
  // so the parent stops calling into a destroyed bar.
  parent->Bind(wxEVT_SIZE, &CViewCaptionBar::OnParentSize, this);
  // Sized at once, so the bar spans the parent before the parent is ever resized.
  FollowParent();
  Raise();
  Show();
}

CViewCaptionBar::~CViewCaptionBar() {
  GetParent()->Unbind(wxEVT_SIZE, &CViewCaptionBar::OnParentSize, this);
}

void CViewCaptionBar::SetTitle(const std::wstring& title) { m_title->SetLabel(wxString(title)); }

void CViewCaptionBar::ShowChooseButton(bool show) {
  m_buttons[0]->Show(show);
  Layout();
}

CFillBitmapButton* CViewCaptionBar::GetButton(int id) const {
  for (CFillBitmapButton* button : m_buttons)
    if (button->GetId() == id) return button;
  return nullptr;
}

void CViewCaptionBar::FollowParent() {
  const int width = GetParent()->GetClientSize().GetWidth();
  // Changes size and lays out only when the position or size differs, so a parent resize that
  // leaves the bar's place unchanged costs no layout.
  if (GetPosition() != wxPoint(0, 0) || GetSize() != wxSize(width, m_height)) {
    SetSize(0, 0, width, m_height);
    Layout();
  }
}

void CViewCaptionBar::OnParentSize(wxSizeEvent& event) {
  // Skip lets the parent's own size handling run as well.
  event.Skip();
  FollowParent();
}

void CViewCaptionBar::OnButton(wxCommandEvent& event) {
  RunGuarded(this, [&] {
    // An id that is none of the four buttons does nothing.
    switch (event.GetId()) {
      case IDC_CAPTION_CHOOSE: m_commands->ChooseInstrument(); break;
      case IDC_CAPTION_PREVIOUS: m_commands->Previous(); break;
      case IDC_CAPTION_NEXT: m_commands->Next(); break;
      case IDC_CAPTION_CLOSE: m_commands->CloseWindow(); break;
      default: break;
    }
  });
}
