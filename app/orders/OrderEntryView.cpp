/*
 * Shows the order form's state in wx widgets and carries the user's changes back to it. Create
 * builds the scrolling window and binds each control's event to the matching form handler; every
 * such event runs Pull (widgets into the form), then the handler, then Push (form into widgets),
 * inside RunGuarded. Changes the form makes on its own, such as a row update or going on-line,
 * reach the widgets through the changed handler that FollowForm installs. Send closes the window
 * only when the form reports kSent, and the close is deferred with CallAfter.
 */
#include "app/orders/OrderEntryView.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/forms/DateEdit.h"
#include "app/forms/FormBuilder.h"
#include "app/forms/GuardedHandler.h"
#include "app/forms/KeyboardWalk.h"
#include "app/orders/Keypad.h"
#include "app/res/Resource.h"
#include "controller/AppController.h"
#include "controller/WorkspaceNames.h"
#include "platform/wx/WxIds.h"
#include "platform/wx/WxWindows.h"

namespace {

constexpr const auto& kNodeName = WorkspaceNode::kOrderEntry;

// Lists the choice's items in order, so Push can compare them with the form's items and rebuild
// the list only when they differ.
std::vector<std::wstring> ItemsOf(const wxChoice& choice) {
  std::vector<std::wstring> items;
  for (unsigned i = 0; i < choice.GetCount(); ++i) items.push_back(choice.GetString(i).ToStdWstring());
  return items;
}

}  // namespace

COrderEntryView::COrderEntryView(CAppController& controller, ICaptionBarCommands* windows)
    : m_windows(windows), m_form(controller) {
  FollowForm();
}

COrderEntryView::COrderEntryView(IOrderEntryHost& host, ICaptionBarCommands* windows)
    : m_windows(windows), m_form(host) {
  FollowForm();
}

// The handler pushes only while a window exists, so a form change that comes before Create has
// nothing to update.
void COrderEntryView::FollowForm() {
  m_form.SetChangedHandler([this] {
    if (m_window) RunGuarded(m_window.get(), [this] { Push(); });
  });
}

// The handler is cleared first so the form no longer calls back into this object while it is being
// torn down.
COrderEntryView::~COrderEntryView() {
  m_form.SetChangedHandler({});
  // Its handlers reach this object: the window must not outlive it.
  if (m_window) m_window->Destroy();
}

std::unique_ptr<CConfigNode> COrderEntryView::SaveState() { return CConfigNode::Create(kNodeName); }

bool COrderEntryView::RestoreState(CConfigNode*) { return true; }

void COrderEntryView::Create(CConfigNode* node, HWND parent, const RECT& rect) {
  RestoreState(node);
  auto* window = new CScrollingForm(Platform::FromHwnd(parent), IDD_ORDER_ENTRY);
  m_window = window;
  // Its fields take short numbers, and labels above them would push the
  // keypad and the send button below a phone's screen.
  window->KeepLabelsBeside(true);
  window->SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  // The form's message boxes get this window as their owner.
  m_form.SetOwner(Platform::ToHwnd(window));

  BindCommand(wxEVT_CHECKBOX, IDC_ORDER_CONDITIONAL, &COrderEntryForm::OnConditionalCheck);
  BindCommand(wxEVT_CHECKBOX, IDC_ORDER_EXPIRES, &COrderEntryForm::OnExpiryCheck);
  BindCommand(wxEVT_RADIOBUTTON, IDC_ORDER_BUY, &COrderEntryForm::OnDirection);
  BindCommand(wxEVT_RADIOBUTTON, IDC_ORDER_SELL, &COrderEntryForm::OnDirection);
  BindCommand(wxEVT_CHOICE, IDC_ORDER_KIND, &COrderEntryForm::OnKindChange);
  BindCommand(wxEVT_CHOICE, IDC_CONDITION_MARKET, &COrderEntryForm::OnSelChange1019);
  BindCommand(wxEVT_CHOICE, IDC_ORDER_MARKET, &COrderEntryForm::OnSelChange1025);
  BindCommand(wxEVT_CHOICE, IDC_ORDER_CLIENT, &COrderEntryForm::OnSelChange1027);
  // The OK button does not go through BindCommand, because whether the window closes depends on
  // Send's result.
  window->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Send(); }, FormBuilder::WxIdOf(IDC_OK));
  window->Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent& event) {
        // Any id in the keypad range that FindKeypadKey does not know is ignored.
        const int id = Platform::FromWxId(event.GetId());
        if (FindKeypadKey(id) != nullptr) PressKey(id);
      },
      FormBuilder::WxIdOf(IDC_KEYPAD_FIRST), FormBuilder::WxIdOf(IDC_KEYPAD_LAST));
  // The form lies in the frame, not in a dialog: Tab walks it on its own, and
  // Escape, which has no Cancel to press here, closes it as the caption bar's
  // "x" does.
  KeyboardWalk::WalkWithTab(*window);
  window->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    // Only a bare Escape closes the form; every other key, and Escape with a modifier, is passed
    // on by Skip so normal handling still runs.
    if (event.GetKeyCode() != WXK_ESCAPE || event.HasAnyModifiers()) {
      event.Skip();
      return;
    }
    CloseLater();
  });

  // Init fills the lists and sets the opening state before the first Push copies it to the
  // widgets.
  RunGuarded(window, [this] {
    m_form.Init();
    Push();
  });
  window->SetScrollInPortrait(true);
  window->SetReadableWidth(true);
  window->Show();
}

// Pull comes before the rule so the rule sees what the user just changed, such as a new selection;
// Push afterwards shows what the rule changed, such as enabling or refilled lists.
void COrderEntryView::BindCommand(const wxEventTypeTag<wxCommandEvent>& type, int id,
                                  void (COrderEntryForm::*rule)()) {
  m_window->Bind(
      type,
      [this, rule](wxCommandEvent&) {
        RunGuarded(m_window.get(), [&] {
          Pull();
          (m_form.*rule)();
          Push();
        });
      },
      FormBuilder::WxIdOf(id));
}

HWND COrderEntryView::GetHwnd() { return Platform::ToHwnd(m_window.get()); }

void COrderEntryView::GetCaption(std::wstring& caption) { caption = COrderEntryForm::kCaption; }

// Walks the form's controls, not the window's items, so only widgets the form keeps are read.
// Static texts are never read back. A choice's text becomes its selected item, or empty when the
// selection is -1. CDateEdit is tested first, so a date control is read as the expiry date even if
// it is also one of the later types.
void COrderEntryView::Pull() {
  if (!m_window) return;
  for (const auto& [id, state] : m_form.GetControls()) {
    wxWindow* window = m_window->GetItem(id);
    CFormControl& control = m_form.Control(id);
    if (auto* date = dynamic_cast<CDateEdit*>(window)) {
      m_form.SetExpiry(date->GetDate());
    } else if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) {
      control.text = edit->GetValue().ToStdWstring();
    } else if (auto* check = dynamic_cast<wxCheckBox*>(window)) {
      control.checked = check->GetValue();
    } else if (auto* radio = dynamic_cast<wxRadioButton*>(window)) {
      control.checked = radio->GetValue();
    } else if (auto* choice = dynamic_cast<wxChoice*>(window)) {
      const int selection = choice->GetSelection();
      control.selection = selection;
      control.text = selection >= 0 ? choice->GetString(selection).ToStdWstring() : std::wstring();
    }
  }
}

// Writes a widget only where it differs from the form. ChangeValue sets an edit's text without
// raising a text event. A radio button is only ever set on, because setting one button of a wx
// radio group turns the others off.
void COrderEntryView::Push() {
  if (!m_window) return;
  bool refilled = false;
  for (const auto& [id, control] : m_form.GetControls()) {
    wxWindow* window = m_window->GetItem(id);
    if (id == IDC_ORDER_GROUP) {
      // The group's frame is not one of the template's items.
      for (wxWindow* child : m_window->GetForm()->GetChildren())
        if (auto* box = dynamic_cast<wxStaticBox*>(child)) box->Enable(control.enabled);
      continue;
    }
    if (window == nullptr) continue;
    if (window->IsThisEnabled() != control.enabled) window->Enable(control.enabled);
    const wxString text(control.text);
    if (auto* date = dynamic_cast<CDateEdit*>(window)) {
      date->SetDate(m_form.GetExpiry());
    } else if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) {
      if (edit->GetValue() != text) edit->ChangeValue(text);
    } else if (auto* label = dynamic_cast<wxStaticText*>(window)) {
      if (label->GetLabel() != text) label->SetLabel(text);
    } else if (auto* check = dynamic_cast<wxCheckBox*>(window)) {
      check->SetValue(control.checked);
    } else if (auto* radio = dynamic_cast<wxRadioButton*>(window)) {
      if (control.checked) radio->SetValue(true);
    } else if (auto* choice = dynamic_cast<wxChoice*>(window)) {
      // A list is cleared and rebuilt only when its items changed; the refilled flag then asks for
      // a full content relayout instead of a plain Layout.
      if (ItemsOf(*choice) != control.items) {
        choice->Clear();
        for (const std::wstring& item : control.items) choice->Append(wxString(item));
        refilled = true;
      }
      if (choice->GetSelection() != control.selection) choice->SetSelection(control.selection);
    }
  }
  // A list's new items may need a wider place, or another line.
  if (refilled)
    m_window->OnContentChange();
  else
    m_window->GetForm()->Layout();
  // TakeFocusRequest clears the request, so the focus moves once per request, not on every Push.
  if (const int focus = m_form.TakeFocusRequest())
    if (wxWindow* control = m_window->GetItem(focus)) KeyboardWalk::FocusToRetype(*control);
}

void COrderEntryView::Send() {
  if (!m_window) return;
  bool sent = false;
  // The result is kept in a local so that CloseLater runs after the guarded block has finished.
  RunGuarded(m_window.get(), [&] {
    Pull();
    sent = m_form.Send() == COrderEntryForm::ESendResult::kSent;
    Push();
  });
  if (sent) CloseLater();
}

void COrderEntryView::CloseLater() {
  // The form must not be destroyed inside its own button's or key's handler.
  m_window->CallAfter([this] {
    // Checked again when the call runs, since the window may have been destroyed or hidden since
    // CloseLater was called.
    if (m_windows != nullptr && m_window && m_window->IsShown()) m_windows->CloseWindow();
  });
}

void COrderEntryView::PressKey(int id) {
  const CKeypadKey* key = FindKeypadKey(id);
  // A key acts only on the focused text control, and only when it is editable; otherwise the press
  // does nothing.
  auto* edit = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus());
  if (key == nullptr || edit == nullptr || !edit->IsEditable()) return;
  std::wstring text = edit->GetValue().ToStdWstring();
  long from = 0, to = 0;
  edit->GetSelection(&from, &to);
  // TypeKey edits the text and the selection bounds in place; the caret is then put at the updated
  // start of the selection.
  TypeKey(text, from, to, key->virtualKey);
  edit->ChangeValue(wxString(text));
  edit->SetInsertionPoint(from);
}

void COrderEntryView::PresetInstrument(const std::wstring& market, const std::wstring& instrument, const CValue& price,
                                       const CValue& quantity, bool buy) {
  // These calls come from outside the widgets' own events, so each one pushes afterwards to show
  // what the form changed.
  m_form.PresetInstrument(market, instrument, price, quantity, buy);
  Push();
}

void COrderEntryView::FillFromRow(const KvDb2::CTable& table, const KvDb2::CRow& row) {
  m_form.FillFromRow(table, row);
  Push();
}

void COrderEntryView::EditOrder(const KvDb2::CTable& table, const KvDb2::CRow& row) {
  m_form.EditOrder(table, row);
  Push();
}

bool COrderEntryView::ActOnOrder(const KvDb2::CTable& table, const KvDb2::CRow& row) {
  // Sends a withdrawal and returns whether the request went out; the widgets are not refreshed
  // here.
  return m_form.ActOnOrder(table, row);
}

std::unique_ptr<IWorkspaceView> MakeOrderEntryView(CAppController& controller, ICaptionBarCommands* windows) {
  return std::make_unique<COrderEntryView>(controller, windows);
}
