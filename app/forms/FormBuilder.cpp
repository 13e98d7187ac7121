#include "app/forms/FormBuilder.h"

#include <algorithm>
#include <map>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "app/forms/CheckListKeys.h"
#include "app/forms/DateEdit.h"
#include "app/forms/FillBitmapButton.h"
#include "app/forms/FormLayout.h"
#include "app/res/Bitmaps.h"
#include "app/res/Resource.h"
#include "platform/wx/ShrinkingText.h"
#include "platform/wx/WxIds.h"

namespace FormBuilder {
namespace {

constexpr int kGap = 4;

wxWindow* CreateControl(wxWindow* parent, const CTemplateItem& item) {
  const int id = WxIdOf(item.id);
  const wxString text(item.text);
  switch (item.kind) {
    case EControl::Static: {
      const long align = (item.style & kItemCentred) ? wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE : 0;
      return new wxStaticText(parent, id, text, wxDefaultPosition, wxDefaultSize, align);
    }
    case EControl::Edit:
      return new wxTextCtrl(parent, id, text);
    case EControl::Password:
      return new wxTextCtrl(parent, id, text, wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    case EControl::Check: {
      auto* check = new wxCheckBox(parent, id, text);
      // The form cuts its text to the room it has, with a moment between.
      Platform::LetTextShrink(*check);
      return check;
    }
    case EControl::Button:
      return new wxButton(parent, id, text);
    case EControl::DropList: {
      auto* choice = new wxChoice(parent, id);
      // Its list drops below it, or above it where the screen ends: GTK's
      // list laid over the control with its chosen item on it slides up at
      // the screen's bottom edge and squeezes itself below its own scroll
      // arrows, a window of negative height.
      choice->SetColumns(1);
      return choice;
    }
    case EControl::Icon:
      return new wxStaticBitmap(parent, id, wxBitmap(ResourceBitmap(IDI_MAINFRAME)));
    case EControl::Tree:
      return new wxTreeCtrl(parent, id, wxDefaultPosition, wxSize(-1, 120),
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE);
    case EControl::List:
      return new wxListCtrl(parent, id, wxDefaultPosition, wxSize(-1, 120), wxLC_REPORT | wxLC_SINGLE_SEL);
    case EControl::BitmapButton:
      return new CFillBitmapButton(parent, id, text, wxSize(20, 20));
    case EControl::Radio: {
      auto* radio = new wxRadioButton(parent, id, text, wxDefaultPosition, wxDefaultSize,
                                      (item.style & kItemGroupStart) ? wxRB_GROUP : 0);
      Platform::LetTextShrink(*radio);
      return radio;
    }
    case EControl::Date:
      return new CDateEdit(parent, id);
    case EControl::Key: {
      auto* key = new wxButton(parent, id, text, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
      // A tap on a key leaves the focus in the field it types into, and Tab
      // walks the fields, not the keys.
      key->SetCanFocus(false);
      key->DisableFocusFromKeyboard();
      return key;
    }
    case EControl::CheckList: {
      auto* list = new wxListView(parent, id, wxDefaultPosition, wxSize(-1, 160), wxLC_REPORT | wxLC_SINGLE_SEL);
      list->EnableCheckBoxes();
      CheckListKeys::Attach(*list);
      return list;
    }
    case EControl::MultiList: {
      auto* list = new wxListBox(parent, id, wxDefaultPosition, wxSize(-1, 160), 0, nullptr,
                                 wxLB_MULTIPLE | wxLB_HSCROLL);
      CheckListKeys::Attach(*list);
      return list;
    }
  }
  return nullptr;
}

// Fields, drop lists, trees and lists take the spare width; labels and
// buttons keep theirs.
bool Stretches(const CTemplateItem& item) {
  if (ShrinksOnRow(item) || item.kind == EControl::DropList) return true;
  return item.kind == EControl::Static && (item.style & kItemCentred) != 0;
}

// The least width a control takes on its row, with its gap: one that shrinks
// to what it was given as its least, any other not below its best width.
int LeastWidth(const CTemplateItem& item, const wxWindow* window) {
  if (window == nullptr || !window->IsShown()) return 0;
  const int width = ShrinksOnRow(item) ? std::max(window->GetMinSize().x, 0) : window->GetEffectiveMinSize().x;
  return width + kGap;
}

}  // namespace

int WxIdOf(int templateId) {
  if (templateId == IDC_OK) return wxID_OK;
  if (templateId == IDC_CANCEL) return wxID_CANCEL;
  if (templateId == IDC_STATIC) return wxID_ANY;
  return Platform::ToWxId(templateId);
}

std::vector<wxWindow*> CreateControls(wxWindow* parent, const CDialogTemplate& dialog) {
  std::vector<wxWindow*> controls;
  for (const auto& item : dialog.items) {
    wxWindow* control = CreateControl(parent, item);
    if (item.style & kItemDisabled) control->Disable();
    if (item.style & kItemHidden) control->Hide();
    controls.push_back(control);
  }
  return controls;
}

std::vector<CFormSection> LayOut(const wxWindow& parent, const CDialogTemplate& dialog,
                                 const std::vector<wxWindow*>& controls, bool oneColumn, int width) {
  std::vector<CFormSection> sections = LayOutForm(dialog, oneColumn);
  if (width <= 0) return sections;
  std::map<const CTemplateItem*, const wxWindow*> windowOf;
  for (size_t i = 0; i < dialog.items.size() && i < controls.size(); ++i)
    windowOf[&dialog.items[i]] = controls[i];
  // A group's frame takes its sides' borders; every frame on the form alike.
  int frameSides = 0;
  for (const wxWindow* child : parent.GetChildren())
    if (const auto* frame = dynamic_cast<const wxStaticBox*>(child)) {
      int top = 0;
      frame->GetBordersForSizer(&top, &frameSides);
      break;
    }
  for (CFormSection& section : sections) {
    // A row has the width less its own border, and in a group the group's.
    int room = width - 2 * kGap;
    if (section.group != nullptr) room -= 2 * kGap + 2 * frameSides;
    BreakRows(section, room, [&](const CTemplateItem& item) { return LeastWidth(item, windowOf[&item]); });
  }
  return sections;
}

wxSizer* Arrange(wxWindow* parent, const CDialogTemplate& dialog, const std::vector<wxWindow*>& controls) {
  return Arrange(parent, dialog, controls, LayOutForm(dialog));
}

wxSizer* Arrange(wxWindow* parent, const CDialogTemplate& dialog, const std::vector<wxWindow*>& controls,
                 const std::vector<CFormSection>& sections) {
  std::map<const CTemplateItem*, wxWindow*> windowOf;
  for (size_t i = 0; i < dialog.items.size() && i < controls.size(); ++i)
    windowOf[&dialog.items[i]] = controls[i];

  auto* form = new wxBoxSizer(wxVERTICAL);
  for (const CFormSection& section : sections) {
    wxSizer* target = form;
    if (section.group != nullptr) {
      target = new wxStaticBoxSizer(wxVERTICAL, parent, wxString(section.group->title));
      form->Add(target, 0, wxEXPAND | wxALL, kGap);
    }
    // Labels of one section share a width, so its grids line their fields up.
    int labelWidth = 0;
    for (const CFormBlock& block : section.blocks)
      if (block.grid)
        for (const auto& row : block.rows)
          if (wxWindow* label = windowOf[row.front()]) labelWidth = std::max(labelWidth, label->GetBestSize().x);
    for (const CFormBlock& block : section.blocks) {
      if (block.grid) {
        for (const auto& row : block.rows)
          if (wxWindow* label = windowOf[row.front()]) label->SetMinSize(wxSize(labelWidth, -1));
        auto* grid = new wxFlexGridSizer(block.columns, kGap, kGap);
        grid->AddGrowableCol(1, 1);
        for (const auto& row : block.rows) {
          for (const CTemplateItem* item : row) {
            if (wxWindow* window = windowOf[item])
              grid->Add(window, 0, (Stretches(*item) ? wxEXPAND : 0) | wxALIGN_CENTER_VERTICAL);
            else
              grid->AddSpacer(0);
          }
          for (size_t i = row.size(); i < static_cast<size_t>(block.columns); ++i) grid->AddSpacer(0);
        }
        target->Add(grid, 0, wxEXPAND | wxALL, kGap);
        continue;
      }
      const auto& row = block.rows.front();
      if (block.label) {
        // A label above its fields takes its own width, not its old column's,
        // and stands close to the fields it names.
        if (wxWindow* label = windowOf[row.front()]) {
          label->SetMinSize(wxDefaultSize);
          target->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, kGap);
        }
        continue;
      }
      // A list alone on its row takes the height the form has to spare.
      const bool stretchesDown = row.size() == 1 && (row[0]->kind == EControl::Tree ||
                                                     row[0]->kind == EControl::List ||
                                                     row[0]->kind == EControl::CheckList ||
                                                     row[0]->kind == EControl::MultiList);
      auto* line = new wxBoxSizer(wxHORIZONTAL);
      // A lone button stands in the middle of its row.
      const bool lonePush = row.size() == 1 && row[0]->kind == EControl::Button;
      if (lonePush) line->AddStretchSpacer();
      for (const CTemplateItem* item : row) {
        if (wxWindow* window = windowOf[item])
          line->Add(window, Stretches(*item) ? 1 : 0,
                    (stretchesDown ? int{wxEXPAND} : int{wxALIGN_CENTER_VERTICAL}) | wxRIGHT, kGap);
      }
      if (lonePush) line->AddStretchSpacer();
      target->Add(line, stretchesDown ? 1 : 0, wxEXPAND | wxALL, kGap);
    }
  }
  return form;
}

}  // namespace FormBuilder
