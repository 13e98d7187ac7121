/*
 * A dialog that edits a CColumnsModel through a report list with check boxes. The check boxes are
 * not tied to the model: TakeChecks copies them into it before any move and before OK, and Fill
 * rebuilds every row from the model afterwards. m_filling makes OnSelect ignore the selection
 * events that Fill's rebuild sends. At start the list's least height is raised so that fitting the
 * form shows every row, then put back so the list can shrink and scroll later.
 */
#include "app/tables/ColumnsDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/settings.h>

#include "app/forms/GuardedHandler.h"
#include "app/res/Resource.h"
#include "platform/CodePage1251.h"

namespace {

const wchar_t kColumnCaption[] = L"Номер";
// What the list's header adds around its text, and the list's border.
constexpr int kHeaderFrame = 10;

}  // namespace

CColumnsDlg::CColumnsDlg(wxWindow* parent, CColumnsModel& model)
    : CDialogBase(IDD_COLUMNS, parent), m_model(model) {
  wxListView* list = GetList();
  list->InsertColumn(0, kColumnCaption);
  Fill();
  list->Bind(wxEVT_LIST_ITEM_SELECTED, &CColumnsDlg::OnSelect, this);
  list->Bind(wxEVT_LIST_ITEM_DESELECTED, &CColumnsDlg::OnSelect, this);
  // Skip lets the default size handling run; the column is then refitted to the new client width.
  list->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    FitColumn();
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Move([this] { m_model.MoveUp(); }); }, IDC_COLUMN_UP);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Move([this] { m_model.MoveDown(); }); }, IDC_COLUMN_DOWN);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Move([this] { m_model.MoveTop(); }); }, IDC_COLUMN_TOP);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Move([this] { m_model.MoveBottom(); }); }, IDC_COLUMN_BOTTOM);
  Bind(wxEVT_BUTTON, &CColumnsDlg::OnOK, this, wxID_OK);
  // Every column in view where the display has room; the list scrolls where it has not.
  const wxSize least = list->GetMinSize();
  list->SetMinSize(wxSize(least.x, std::max(least.y, HeightForEveryRow())));
  FitToForm();
  // Putting the least size back lets the user make the dialog smaller than the list of every row.
  list->SetMinSize(least);
  Layout();
  FitColumn();
}

wxListView* CColumnsDlg::GetList() const { return static_cast<wxListView*>(GetItem(IDC_COLUMN_LIST)); }

int CColumnsDlg::HeightForEveryRow() const {
  wxListView* list = GetList();
  wxRect row;
  // An empty list, or a first row with no rectangle, gives 0, so the max above keeps the list's
  // own least height.
  if (list->GetItemCount() == 0 || !list->GetItemRect(0, row)) return 0;
  // The header is a row of text with its frame.
  const int header = list->GetCharHeight() + kHeaderFrame;
  // Example: a 13-pixel character height gives a 23-pixel header. Add 10 rows of 17 (170), a
  // 4-pixel window border and one more kHeaderFrame of 10, for 207 in all.
  return header + row.height * list->GetItemCount() + (list->GetSize().y - list->GetClientSize().y) + kHeaderFrame;
}

void CColumnsDlg::TakeChecks() {
  wxListView* list = GetList();
  for (long i = 0; i < list->GetItemCount(); ++i) m_model.SetTicked(static_cast<int>(i), list->IsItemChecked(i));
}

void CColumnsDlg::FitColumn() {
  wxListView* list = GetList();
  const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list);
  // The scroll bar's width is always taken off, whether or not one shows, and the result is kept
  // at 0 or above.
  list->SetColumnWidth(0, std::max(0, list->GetClientSize().x - std::max(0, scrollBar)));
}

void CColumnsDlg::Fill() {
  wxListView* list = GetList();
  m_filling = true;
  // Freeze stops the list from redrawing while every item is deleted and added again.
  list->Freeze();
  list->DeleteAllItems();
  const std::vector<CColumnsEntry>& entries = m_model.GetEntries();
  for (size_t i = 0; i < entries.size(); ++i) {
    const long item = list->InsertItem(static_cast<long>(i), wxString(Platform::Cp1251ToWide(entries[i].caption)));
    list->CheckItem(item, entries[i].ticked);
  }
  const int selected = m_model.GetSelected();
  if (selected >= 0) list->EnsureVisible(selected);
  list->Thaw();
  // The selection is set after Thaw, while m_filling is still set, so the events it sends do not
  // reach the model.
  if (selected >= 0)
    list->SetItemState(selected, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  m_filling = false;
  EnableButtons();
}

void CColumnsDlg::EnableButtons() {
  const bool up = m_model.CanMoveUp();
  const bool down = m_model.CanMoveDown();
  GetItem(IDC_COLUMN_UP)->Enable(up);
  GetItem(IDC_COLUMN_TOP)->Enable(up);
  GetItem(IDC_COLUMN_DOWN)->Enable(down);
  GetItem(IDC_COLUMN_BOTTOM)->Enable(down);
}

void CColumnsDlg::Move(const std::function<void()>& move) {
  // The check boxes are copied into the model before the move, because Fill rewrites them all from
  // the model afterwards.
  RunGuarded(this, [&] {
    TakeChecks();
    move();
    Fill();
  });
}

void CColumnsDlg::OnSelect(wxListEvent&) {
  if (m_filling) return;
  RunGuarded(this, [&] {
    // GetFirstSelected gives -1 when nothing is selected, and Select keeps -1 as none.
    m_model.Select(static_cast<int>(GetList()->GetFirstSelected()));
    EnableButtons();
  });
}

void CColumnsDlg::OnOK(wxCommandEvent&) {
  bool accepted = false;
  RunGuarded(this, [&] {
    TakeChecks();
    // Accept is false when no column is ticked, so accepted stays false and the dialog stays open.
    accepted = m_model.Accept();
  });
  // With no column ticked the dialog stays open.
  if (accepted) EndDialog(IDOK);
}
