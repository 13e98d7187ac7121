#include "app/frame/ChildView.h"

#include <algorithm>

#include "app/forms/KeyboardWalk.h"
#include "app/res/Resource.h"
#include "platform/wx/WxIds.h"

namespace {

// The frame's one pane.
constexpr int kFirstPaneId = 59648;

}  // namespace

CChildView::CChildView(wxWindow* parent)
    : wxWindow(parent, Platform::ToWxId(kFirstPaneId), wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE) {
  Bind(wxEVT_SIZE, &CChildView::OnSize, this);
  // Tab leaves the shown view's list or chart for the caption bar's buttons
  // and comes back round: the grid's own Tab would move its cursor cell and
  // drop the selected row.
  KeyboardWalk::WalkWithTab(*this);
}

wxRect CChildView::GetViewArea() const {
  const wxSize client = GetClientSize();
  int top = 0;
  if (wxWindow* bar = FindWindow(Platform::ToWxId(IDD_CAPTIONBAR))) top = bar->GetSize().GetHeight();
  return wxRect(0, top, client.GetWidth(), std::max(0, client.GetHeight() - top));
}

void CChildView::OnSize(wxSizeEvent& event) {
  event.Skip();
  // The caption bar follows the width itself; every view takes the area below it.
  const wxRect area = GetViewArea();
  for (wxWindow* child : GetChildren()) {
    if (child->GetId() == Platform::ToWxId(IDD_CAPTIONBAR)) continue;
    child->SetSize(area);
  }
}
