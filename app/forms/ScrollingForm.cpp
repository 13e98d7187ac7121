#include "app/forms/ScrollingForm.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/forms/FormBuilder.h"
#include "app/forms/FormLayout.h"
#include "app/forms/GuardedHandler.h"
#include "app/forms/ScreenFit.h"
#include "app/res/Resource.h"
#include "foundation/Exception.h"
#include "platform/wx/LeastSize.h"
#include "platform/wx/ScrollEvents.h"
#include "platform/wx/TextMetrics.h"

namespace {

// The narrowest form: the width of the handheld's screen.
constexpr int kMinimumWidth = 240;
// The narrowest viewport a form follows: the handheld's screen less a
// dialog's frame and scroll bar. One narrower still has not been given its
// size yet (wx's 20 pixels): the form keeps its layout and width behind it,
// so that no control is squeezed below the least GTK draws it in.
constexpr int kNarrowestViewport = 160;

}  // namespace

const CDialogTemplate& CScrollingForm::TemplateOf(int templateId) {
  const CDialogTemplate* found = FindDialogTemplate(templateId);
  if (found == nullptr) throw Win32::CException(L"CScrollingForm::TemplateOf", L"no such dialog template");
  return *found;
}

CScrollingForm::CScrollingForm(wxWindow* parent, int templateId)
    : wxPanel(parent), m_template(&TemplateOf(templateId)) {
  m_viewport = new wxPanel(this);
  m_form = new wxPanel(m_viewport);
  m_controls = FormBuilder::CreateControls(m_form, *m_template);
  m_hasLabelColumn = HasLabelColumn(*m_template);
  m_sections = LayOutForm(*m_template);
  m_form->SetSizer(FormBuilder::Arrange(m_form, *m_template, m_controls, m_sections));
  m_scrollBar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
  // GTK measures a hidden widget as nothing.
  m_scrollBarLeast = Platform::GetLeastSize(*m_scrollBar);
  m_scrollBar->Hide();

  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(m_viewport, 1, wxEXPAND);
  sizer->Add(m_scrollBar, 0, wxEXPAND);
  SetSizer(sizer);
  // Shorter than its form is fine (it scrolls in landscape); narrower than
  // its layout is not.
  m_viewport->SetMinSize(wxSize(GetNaturalSize().x, 40));

  Bind(wxEVT_SIZE, &CScrollingForm::OnSize, this);
  m_viewport->Bind(wxEVT_SIZE, &CScrollingForm::OnViewportSize, this);
  m_form->Bind(wxEVT_SIZE, &CScrollingForm::OnFormSize, this);
  // The focus, by the keys or a click, brings its control into view.
  m_form->Bind(wxEVT_CHILD_FOCUS, &CScrollingForm::OnChildFocus, this);
  m_scrollBar->Bind(wxEVT_SCROLL_TOP, &CScrollingForm::OnScroll, this);
  m_scrollBar->Bind(wxEVT_SCROLL_BOTTOM, &CScrollingForm::OnScroll, this);
  m_scrollBar->Bind(wxEVT_SCROLL_LINEUP, &CScrollingForm::OnScroll, this);
  m_scrollBar->Bind(wxEVT_SCROLL_LINEDOWN, &CScrollingForm::OnScroll, this);
  m_scrollBar->Bind(wxEVT_SCROLL_PAGEUP, &CScrollingForm::OnScroll, this);
  m_scrollBar->Bind(wxEVT_SCROLL_PAGEDOWN, &CScrollingForm::OnScroll, this);
  m_scrollBar->Bind(wxEVT_SCROLL_THUMBTRACK, &CScrollingForm::OnScroll, this);
  m_scrollBar->Bind(wxEVT_SCROLL_THUMBRELEASE, &CScrollingForm::OnScroll, this);
}

wxSize CScrollingForm::GetNaturalSize() const {
  wxSize best = IsNarrowed() ? m_wideBest : m_form->GetBestSize();
  best.x = std::max({best.x, kMinimumWidth, m_widthAtLeast});
  return best;
}

bool CScrollingForm::Layout() {
  // The bar keeps its width and the viewport takes the rest, however narrow:
  // the form behind it keeps its own width and is cut, never squeezed. A box
  // sizer would squeeze the bar to nothing once the form is wider than the room.
  const wxSize client = GetClientSize();
  if (m_scrollBar->IsShown() && client.y < m_scrollBarLeast.y) m_scrollBar->Hide();
  const int bar = m_scrollBar->IsShown() ? m_scrollBarLeast.x : 0;
  m_viewport->SetSize(0, 0, std::max(client.x - bar, 0), client.y);
  if (bar > 0) m_scrollBar->SetSize(client.x - bar, 0, bar, client.y);
  return true;
}

wxSize CScrollingForm::GetLeastSize() const {
  return wxSize(kNarrowestViewport + m_scrollBarLeast.x, std::max(m_scrollBarLeast.y, m_viewport->GetMinSize().y));
}

wxSize CScrollingForm::GetLaidOutSize() const {
  if (!IsNarrowed()) return GetNaturalSize();
  wxSize best = m_form->GetBestSize();
  best.x = std::max(best.x, kMinimumWidth);
  return best;
}

void CScrollingForm::KeepWidthAtLeast(int width) {
  m_widthAtLeast = width;
  UpdateMinWidth();
}

void CScrollingForm::UpdateMinWidth() {
  m_viewport->SetMinSize(wxSize(GetLaidOutSize().x, m_viewport->GetMinSize().y));
}

void CScrollingForm::Arrange(std::vector<CFormSection> sections, bool oneColumn) {
  const bool narrowed = sections != LayOutForm(*m_template);
  if (narrowed && !m_narrowed) m_wideBest = m_form->GetBestSize();
  // The new layout gives the controls their room afresh, and cuts their texts anew.
  for (auto& [control, cut] : m_cutTexts) {
    if (control->GetLabel() == cut.shown) control->SetLabel(cut.whole);
    control->SetMinSize(cut.minSize);
  }
  m_cutTexts.clear();
  m_form->SetSizer(nullptr, true);
  m_form->SetSizer(FormBuilder::Arrange(m_form, *m_template, m_controls, sections));
  m_sections = std::move(sections);
  m_oneColumn = oneColumn;
  m_narrowed = narrowed;
  m_form->InvalidateBestSize();
  // Laid out at the width it now has, not at the last layout's: a wide layout
  // at a narrow layout's width would squeeze its rows below their least.
  PlaceForm();
  m_form->Layout();
  FitTexts();
  UpdateMinWidth();
}

void CScrollingForm::KeepLabelsBeside(bool on) {
  m_labelsBeside = on;
  if (m_followedWidth > 0) FollowWidth(m_followedWidth);
}

void CScrollingForm::FollowWidth(int width) {
  if (width < kNarrowestViewport) return;
  m_followedWidth = width;
  const bool narrow = width < GetNaturalSize().x;
  const bool oneColumn = m_hasLabelColumn && !m_labelsBeside && narrow;
  std::vector<CFormSection> sections =
      narrow ? FormBuilder::LayOut(*m_form, *m_template, m_controls, oneColumn, width) : LayOutForm(*m_template);
  // A form whose controls lie elsewhere than its sizer's is left as it is.
  if (sections != m_sections) Arrange(std::move(sections), oneColumn);
}


void CScrollingForm::Remeasure() {
  // Only the form laid out naturally measures that layout.
  if (m_narrowed) Arrange(LayOutForm(*m_template), false);
  if (m_followedWidth > 0) FollowWidth(m_followedWidth);
}

void CScrollingForm::SetReadableWidth(bool on) {
  m_readableWidth = on;
  PlaceForm();
}

bool CScrollingForm::IsLandscape() const {
  const wxSize size = GetClientSize();
  return size.GetWidth() > size.GetHeight();
}

int CScrollingForm::Overflow() const {
  return std::max(0, m_form->GetBestSize().GetHeight() - m_viewport->GetClientSize().GetHeight());
}

void CScrollingForm::OnDisplayChange() {
  ApplyOrientation();
  OnContentChange();
}

void CScrollingForm::OnContentChange() {
  Remeasure();
  FollowOverflow();
  if (UpdateScrollBarShown()) Layout();
}

void CScrollingForm::SetScrollInPortrait(bool on) {
  m_scrollInPortrait = on;
  OnDisplayChange();
}

void CScrollingForm::ApplyOrientation() {
  const int back = m_scroll.OnOrientation(IsLandscape() || m_scrollInPortrait);
  if (back != 0) ScrollChildren(0, back);
}

void CScrollingForm::FollowOverflow() {
  const int moved = m_scroll.OnOverflowChange(Overflow());
  if (moved != 0) ScrollChildren(0, moved);
  PlaceForm();
  UpdateScrollBar();
}

bool CScrollingForm::UpdateScrollBarShown() {
  // A form that fits needs no bar, even in landscape; nor does one not yet
  // given a height that holds the bar (GTK draws none shorter).
  const bool shown = m_scroll.IsOn() && Overflow() > 0 && GetClientSize().y >= m_scrollBar->GetBestSize().y;
  if (m_scrollBar->IsShown() == shown) return false;
  m_scrollBar->Show(shown);
  return true;
}

void CScrollingForm::OnVScroll(int code, int thumbPosition) {
  const int moved = m_scroll.OnVScroll(code, thumbPosition, Overflow());
  if (moved != 0) ScrollChildren(0, moved);
  UpdateScrollBar();
}

void CScrollingForm::ShowControl(wxWindow& window) {
  // The outermost control holding the window on the form: a list, not the
  // window of its rows; a field, not the splitter it lies in.
  // The form's own panel, focused by a tap on a blank place, is all of it:
  // there is nothing to bring into view.
  if (&window == m_form) return;
  wxWindow* control = &window;
  for (wxWindow* inner = &window; inner != m_form; inner = inner->GetParent()) {
    if (inner == nullptr || inner->IsTopLevel()) return;
    if (inner->IsKindOf(wxCLASSINFO(wxControl))) control = inner;
  }
  // From the places wx gave the windows: the screen shows a move only once
  // GTK has laid them out again. The walk above proved the form is among
  // the control's parents, so this one ends on it.
  wxRect rect(control->GetPosition(), control->GetSize());
  for (wxWindow* parent = control->GetParent(); parent != nullptr && parent != m_form; parent = parent->GetParent())
    rect.Offset(parent->GetPosition());
  const int moved =
      m_scroll.Show(rect.y, rect.GetBottom() + 1, m_viewport->GetClientSize().GetHeight(), Overflow());
  if (moved == 0) return;
  ScrollChildren(0, moved);
  UpdateScrollBar();
}

void CScrollingForm::ScrollChildren(int dx, int dy) {
  // Every control lies on the form: moving the form moves them all, each
  // keeping its size and its place in the z-order.
  m_formLeft += dx;
  m_formTop += dy;
  PlaceForm();
}

void CScrollingForm::PlaceForm() {
  const wxSize viewport = m_viewport->GetClientSize();
  const int height = std::max(m_form->GetBestSize().GetHeight(), viewport.GetHeight());
  int width = m_readableWidth ? ScreenFit::FormWidth(viewport.GetWidth(), GetNaturalSize().x) : viewport.GetWidth();
  if (viewport.GetWidth() < kNarrowestViewport) width = m_followedWidth > 0 ? m_followedWidth : GetLaidOutSize().x;
  // A form scrolled one pixel up stands at -1, which wx otherwise takes for
  // "keep the current position".
  m_form->SetSize(m_formLeft, m_formTop, width, height, wxSIZE_ALLOW_MINUS_ONE);
}

void CScrollingForm::UpdateScrollBar() {
  const int page = std::max(m_scroll.GetPage(), 1);
  m_scrollBar->SetScrollbar(m_scroll.GetPosition(), page, m_scroll.GetRange() + page, page);
}

void CScrollingForm::OnSize(wxSizeEvent& event) {
  event.Skip();
  RunGuarded(this, [&] { ApplyOrientation(); });
}

void CScrollingForm::OnViewportSize(wxSizeEvent& event) {
  event.Skip();
  RunGuarded(this, [&] {
    FollowWidth(m_viewport->GetClientSize().x);
    FollowOverflow();
    // Laying the dialog out again from inside its layout would nest them.
    if (UpdateScrollBarShown()) CallAfter([this] { Layout(); });
  });
}

void CScrollingForm::OnFormSize(wxSizeEvent& event) {
  event.Skip();
  RunGuarded(this, [&] {
    m_form->Layout();
    FitTexts();
  });
}

void CScrollingForm::FitTexts() {
  const bool cutting = m_narrowed || (m_followedWidth > 0 && m_followedWidth < GetNaturalSize().x);
  wxClientDC dc(m_form);
  for (wxWindow* control : m_controls) {
    const bool textual = dynamic_cast<wxCheckBox*>(control) != nullptr ||
                         dynamic_cast<wxRadioButton*>(control) != nullptr ||
                         (dynamic_cast<wxStaticText*>(control) != nullptr && !control->HasFlag(wxST_NO_AUTORESIZE));
    if (!textual || !control->IsShown()) continue;
    const wxString shown = control->GetLabel();
    auto cut = m_cutTexts.find(control);
    // A text set since it was cut is the whole text now.
    if (cut != m_cutTexts.end() && cut->second.shown != shown) {
      control->SetMinSize(cut->second.minSize);
      m_cutTexts.erase(cut);
      cut = m_cutTexts.end();
    }
    // Only a form narrower than it needs cuts texts, whether or not its
    // layout changed for that width.
    const int width = control->GetSize().x;
    if (width <= 0 || (cut == m_cutTexts.end() && (!cutting || width >= control->GetBestSize().x))) continue;
    dc.SetFont(control->GetFont());
    if (cut == m_cutTexts.end()) {
      // What the control draws beside its text: a check's box, a radio's circle.
      const int beside = control->GetBestSize().x - dc.GetTextExtent(shown).x;
      const wxString text = Platform::FitTextIn(dc, shown, width - beside);
      if (text == shown) continue;
      m_cutTexts[control] = CCutText{shown, text, control->GetMinSize(), beside};
      // Its room stays the whole text's, so the form still measures it whole.
      control->SetMinSize(control->GetEffectiveMinSize());
      control->SetLabel(text);
      continue;
    }
    const wxString whole = cut->second.whole;
    const wxString text = cutting ? Platform::FitTextIn(dc, whole, width - cut->second.beside) : whole;
    if (text == shown) continue;
    if (text == whole) {
      control->SetMinSize(cut->second.minSize);
      m_cutTexts.erase(cut);
    } else {
      cut->second.shown = text;
    }
    control->SetLabel(text);
  }
}

void CScrollingForm::OnScroll(wxScrollEvent& event) {
  const int code = Platform::ScrollCodeOf(event.GetEventType());
  RunGuarded(this, [&] { OnVScroll(code, event.GetPosition()); });
}

void CScrollingForm::OnChildFocus(wxChildFocusEvent& event) {
  // The panels above keep track of their last focus from the same event.
  event.Skip();
  RunGuarded(this, [&] {
    if (wxWindow* window = event.GetWindow()) ShowControl(*window);
  });
}

bool CScrollingForm::RelayoutFromTemplate(int templateId) {
  const CDialogTemplate* target = FindDialogTemplate(templateId);
  if (target == nullptr) return false;
  // Controls without an id are matched by their order among such controls.
  auto find = [&](int id, int ordinal) -> wxWindow* {
    int seen = 0;
    for (size_t i = 0; i < m_template->items.size(); ++i) {
      if (m_template->items[i].id != id) continue;
      if (seen++ == ordinal) return m_controls[i];
    }
    return nullptr;
  };
  std::vector<wxWindow*> controls;
  int withoutId = 0;
  for (const auto& item : target->items) {
    wxWindow* control = find(item.id, item.id == IDC_STATIC ? withoutId++ : 0);
    controls.push_back(control);
    if (control == nullptr || item.text.empty()) continue;
    if (auto* text = dynamic_cast<wxStaticText*>(control)) text->SetLabel(wxString(item.text));
    else if (auto* button = dynamic_cast<wxButton*>(control)) button->SetLabel(wxString(item.text));
    else if (auto* check = dynamic_cast<wxCheckBox*>(control)) check->SetLabel(wxString(item.text));
  }
  const bool fits = RelayoutFits(*target, [&](int id) {
    return std::find_if(m_template->items.begin(), m_template->items.end(),
                        [id](const CTemplateItem& item) { return item.id == id; }) != m_template->items.end();
  });
  m_template = target;
  m_controls = std::move(controls);
  m_hasLabelColumn = HasLabelColumn(*m_template);
  Arrange(LayOutForm(*m_template), false);
  OnDisplayChange();
  return fits;
}

wxWindow* CScrollingForm::GetItem(int id) const {
  for (size_t i = 0; i < m_template->items.size(); ++i)
    if (m_template->items[i].id == id && m_controls[i] != nullptr) return m_controls[i];
  return nullptr;
}
