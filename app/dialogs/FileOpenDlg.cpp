/*
 * Builds the file chooser's window around a tree and a list taken from the dialog's form: a
 * painted caption strip, a toolbar and a splitter holding both panes. It then routes tree, list,
 * toolbar and key events to handlers that update the FileOpen state and sort objects. Expanding a
 * tree folder reads its subfolders once, and selecting a folder lists its files through
 * FillFileList, which sorts them, clears the chosen file and redraws the list and toolbar. The
 * list's selection sets the chosen file, which decides whether OK is enabled, and OK or Enter ends
 * the dialog. Column widths are fitted again whenever the rows change or the list is resized.
 */
#include "app/dialogs/FileOpenDlg.h"

#include <algorithm>
#include <ctime>

#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "app/forms/CheckListKeys.h"
#include "app/forms/GuardedHandler.h"
#include "app/res/Bitmaps.h"
#include "app/res/Menus.h"
#include "app/res/Resource.h"
#include "platform/Locale.h"
#include "platform/wx/WxIds.h"

namespace {

using namespace FileOpen;

// Indices into the image list FolderAndFileImages builds, in the order it adds the bitmaps;
// reordering an Add there shifts these.
constexpr int kFolderImage = 0;
constexpr int kFileImage = 1;
constexpr int kAscendingImage = 2;
constexpr int kDescendingImage = 3;
// Fixed height of the caption strip in pixels; the paint handler centres the caption vertically
// within it.
constexpr int kCaptionHeight = 22;
// The list's cells: the file's icon before its name, the header's sort arrow
// beside its text, and a margin on either side of a text.
constexpr int kIconWidth = 20;
constexpr int kHeaderMarkWidth = 20;
constexpr int kCellMargin = 12;
// The dialog's size, in characters and lines of its font.
constexpr int kReadableColumns = 64;
constexpr int kReadableLines = 30;
// Text of the tree's root item; ItemPath skips it, so the root alone yields the path "/".
const wchar_t kRoot[] = L"/";
// Header texts in column order, matching kNameColumn, kSizeColumn and kDateColumn; FitColumns also
// measures them.
const wchar_t* const kColumns[] = {L"Name", L"Size", L"Date"};

// Each control owns its image list.
wxImageList* FolderAndFileImages() {
  // A fresh list on each call, since the tree and the list each take ownership through
  // AssignImageList and delete their list themselves.
  auto* images = new wxImageList(16, 16);
  images->Add(wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, wxSize(16, 16)));
  images->Add(wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_OTHER, wxSize(16, 16)));
  images->Add(wxArtProvider::GetBitmap(wxART_GO_UP, wxART_OTHER, wxSize(16, 16)));
  images->Add(wxArtProvider::GetBitmap(wxART_GO_DOWN, wxART_OTHER, wxSize(16, 16)));
  return images;
}

// The caption strip across the top: the caption in bold on the strip.
class CCaptionStrip : public wxWindow {
 public:
  CCaptionStrip(wxWindow* parent, const wxString& caption)
      : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, kCaptionHeight)), m_caption(caption) {
    // On each paint the strip is cleared to its fill colour and the caption is drawn in bold white
    // 4 pixels from the left, centred vertically: a 22-pixel strip with 14-pixel text puts the
    // text's top at 4.
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC dc(this);
      dc.SetBackground(wxBrush(wxColour(0x1F, 0x4E, 0x9E)));
      dc.Clear();
      wxFont font(wxFontInfo(11).FaceName("Tahoma").Bold());
      dc.SetFont(font);
      dc.SetTextForeground(*wxWHITE);
      const wxSize text = dc.GetTextExtent(m_caption);
      dc.DrawText(m_caption, 4, (GetClientSize().y - text.y) / 2);
    });
  }

 private:
  wxString m_caption;
};

}  // namespace

// The tree and the list come from the form's controls and must exist before the splitter adopts
// them below.
CFileOpenDlg::CFileOpenDlg(wxWindow* parent)
    : CDialogBase(IDD_FILEOPEN, parent),
      m_tree(static_cast<wxTreeCtrl*>(GetItem(IDC_FOLDER_TREE))),
      m_list(static_cast<wxListCtrl*>(GetItem(IDC_FILE_LIST))) {
  // The user's short date picture, read into a fixed 80-character buffer; DateText formats every
  // Date cell with it and the locale's names.
  wchar_t picture[80] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, picture, 80);
  m_datePicture = picture;
  m_dateNames = CDateNames::FromLocale();

  wxWindow* form = GetForm();
  // Drops the form's existing sizer (true deletes it), so the caption, toolbar and splitter sizer
  // built below takes its place.
  form->SetSizer(nullptr, true);
  m_splitter = new wxSplitterWindow(form, wxID_ANY, wxDefaultPosition, wxSize(-1, 300),
                                    wxSP_LIVE_UPDATE | wxSP_3DSASH);
  m_splitter->SetMinimumPaneSize(20);
  // The form's tree and list become the splitter's panes, which SetLayout later splits or shows
  // one at a time.
  m_tree->Reparent(m_splitter);
  m_list->Reparent(m_splitter);

  m_toolBar = new wxToolBar(form, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT);
  m_toolBar->SetToolBitmapSize(wxSize(16, 15));
  for (int command : ToolbarButtons(IDR_FILEOPEN_TOOLBAR)) {
    // A zero in the resource's button list stands for a separator.
    if (command == 0) {
      m_toolBar->AddSeparator();
      continue;
    }
    const wxBitmap bitmap(ToolbarBitmap(IDR_FILEOPEN_TOOLBAR, command));
    // The layout buttons are check tools so UpdateToolbar can show the current layout as pressed;
    // OK and Cancel are plain buttons.
    const bool layout = command != ID_FILEOPEN_OK && command != ID_FILEOPEN_CANCEL;
    m_toolBar->AddTool(Platform::ToWxId(command), wxEmptyString, bitmap, wxEmptyString,
                       layout ? wxITEM_CHECK : wxITEM_NORMAL);
  }
  m_toolBar->Realize();

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new CCaptionStrip(form, GetTitle()), 0, wxEXPAND);
  sizer->Add(m_toolBar, 0, wxEXPAND);
  sizer->Add(m_splitter, 1, wxEXPAND);
  form->SetSizer(sizer);

  m_tree->AssignImageList(FolderAndFileImages());
  m_list->AssignImageList(FolderAndFileImages(), wxIMAGE_LIST_SMALL);
  // Name is left-aligned; size and date are right-aligned.
  for (int i = 0; i < 3; ++i) m_list->InsertColumn(i, kColumns[i], i == 0 ? wxLIST_FORMAT_LEFT : wxLIST_FORMAT_RIGHT);
  FitColumns();

  // The root is marked as having children, so it shows an expander and its first expansion reaches
  // OnFolderExpanding.
  const wxTreeItemId root = m_tree->AddRoot(kRoot, kFolderImage, kFolderImage);
  m_tree->SetItemHasChildren(root, true);

  m_tree->Bind(wxEVT_TREE_ITEM_EXPANDING, &CFileOpenDlg::OnFolderExpanding, this);
  m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &CFileOpenDlg::OnFolderSelected, this);
  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &CFileOpenDlg::OnFileClick, this);
  m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, &CFileOpenDlg::OnFileClick, this);
  m_list->Bind(wxEVT_LIST_COL_CLICK, &CFileOpenDlg::OnHeaderClick, this);
  m_list->Bind(wxEVT_KEY_DOWN, &CFileOpenDlg::OnListKey, this);
  m_toolBar->Bind(wxEVT_TOOL, &CFileOpenDlg::OnTool, this);
  // A char hook sees Enter before any child control does, which OnKey needs in order to turn Enter
  // in the list into OK.
  Bind(wxEVT_CHAR_HOOK, &CFileOpenDlg::OnKey, this);
  m_splitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, &CFileOpenDlg::OnSash, this);
  // Skip lets the list finish its own resizing; the columns are then fitted to the new width.
  m_list->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    RunGuarded(this, [this] { FitColumns(); });
  });

  // SetLayout splits the panes at the stored sash position and checks the toolbar's layout button
  // before the dialog is sized.
  SetLayout(kBothPanes);
  // Room for a key file's name, its size and date, and a folder tree beside
  // a handful of files, as far as the display allows.
  FitToClientSize(wxSize(GetCharWidth() * kReadableColumns, GetCharHeight() * kReadableLines));
  // Expanding the root fills its first level of folders through OnFolderExpanding.
  m_tree->Expand(root);
}

// Each child costs one more directory read, so it shows an expander only when it has subfolders;
// path ends in "/" as ItemPath builds it, so path + name + "/" names the child.
void CFileOpenDlg::AddSubfolders(const wxTreeItemId& parent, const std::wstring& path) {
  for (const std::wstring& name : ListSubfolders(path)) {
    const wxTreeItemId item = m_tree->AppendItem(parent, wxString(name), kFolderImage, kFolderImage);
    m_tree->SetItemHasChildren(item, !ListSubfolders(path + name + L"/").empty());
  }
}

// Collects texts from the item up to the root, item first; ItemPath reverses them, so b under a
// under the root gives "/a/b/".
std::wstring CFileOpenDlg::GetItemPath(wxTreeItemId item) const {
  std::vector<std::wstring> texts;
  for (; item.IsOk(); item = m_tree->GetItemParent(item)) texts.push_back(m_tree->GetItemText(item).ToStdWstring());
  return ItemPath(texts);
}

// m_filled records folders already filled, so collapsing and expanding a folder again does not
// append a second copy of its children.
void CFileOpenDlg::OnFolderExpanding(wxTreeEvent& event) {
  RunGuarded(this, [&] {
    const wxTreeItemId item = event.GetItem();
    for (const auto& filled : m_filled)
      if (filled == item) return;
    m_filled.push_back(item);
    AddSubfolders(item, GetItemPath(item));
  });
}

// While only folders are shown the list is not refilled; SetLayout refills it when the list is
// shown again.
void CFileOpenDlg::OnFolderSelected(wxTreeEvent& event) {
  RunGuarded(this, [&] {
    m_state.ChooseFolder(GetItemPath(event.GetItem()));
    if (m_state.GetLayout() != kFoldersOnly) FillFileList();
  });
}

// Reads the folder again through the filter, applies the current sort and clears the chosen file,
// which disables OK until a row is selected again.
void CFileOpenDlg::FillFileList() {
  m_files = ListFiles(m_state.GetFolder(), m_filter);
  m_sort.Sort(m_files);
  m_state.ChooseFile(L"");
  ShowFiles();
  UpdateToolbar();
}

// Returns an empty text when the time cannot be converted to local time; tm_year counts from 1900
// and tm_mon from 0, hence the offsets.
std::wstring CFileOpenDlg::DateText(int64_t time) const {
  const std::time_t seconds = static_cast<std::time_t>(time);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return {};
  CDateTimeFormatter date;
  date.SetDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                   local.tm_sec);
  return date.Format(m_datePicture, m_dateNames);
}

// Rows follow m_files' order, so row i shows m_files[i]; SortBy relies on this to select the
// chosen file again.
void CFileOpenDlg::ShowFiles() {
  m_list->DeleteAllItems();
  for (size_t i = 0; i < m_files.size(); ++i) {
    const long row = m_list->InsertItem(static_cast<long>(i), wxString(m_files[i].name), kFileImage);
    m_list->SetItem(row, kSizeColumn, wxString(FormatFileSize(m_files[i].size)));
    m_list->SetItem(row, kDateColumn, wxString(DateText(m_files[i].time)));
  }
  FitColumns();
  // The sort column is marked in the header by the direction's arrow.
  for (int column = 0; column < 3; ++column) {
    // State 0 means no sort yet, so no header shows an arrow; an image of -1 clears the arrow from
    // every column that is not sorted.
    const bool sorted = m_sort.GetState() != 0 && column == m_sort.GetColumn();
    wxListItem header;
    header.SetMask(wxLIST_MASK_IMAGE);
    header.SetImage(sorted ? (m_sort.IsAscending() ? kAscendingImage : kDescendingImage) : -1);
    m_list->SetColumn(column, header);
  }
}

void CFileOpenDlg::FitColumns() {
  // A column needs its widest text, the header's included, and the cell's margins.
  std::vector<int> needs;
  for (int column = 0; column < 3; ++column) {
    // The header text plus room for the sort arrow, then the widest cell in that column.
    int need = m_list->GetTextExtent(kColumns[column]).x + kHeaderMarkWidth;
    for (long row = 0; row < m_list->GetItemCount(); ++row)
      need = std::max(need, m_list->GetTextExtent(m_list->GetItemText(row, column)).x);
    // Only the name cells carry an icon.
    if (column == kNameColumn) need += kIconWidth;
    needs.push_back(need + kCellMargin);
  }
  // Room for a vertical scroll bar is always kept; max(0, …) covers a negative metric when the
  // system cannot report one.
  const int scrollBar = std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_list));
  // Size and date get what they need and the name gets the rest: 400 available with needs 150, 60
  // and 120 gives the name 220.
  const std::vector<int> widths = ColumnWidths(m_list->GetClientSize().x - scrollBar, needs);
  for (int column = 0; column < 3; ++column)
    if (m_list->GetColumnWidth(column) != widths[column]) m_list->SetColumnWidth(column, widths[column]);
}

// Both selection and deselection arrive here; the first selected row, or none, becomes the chosen
// file, which decides whether OK is enabled.
void CFileOpenDlg::OnFileClick(wxListEvent&) {
  RunGuarded(this, [&] {
    const long selected = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    m_state.ChooseFile(selected >= 0 ? m_list->GetItemText(selected).ToStdWstring() : std::wstring());
    UpdateToolbar();
  });
}

void CFileOpenDlg::OnListKey(wxKeyEvent& event) {
  RunGuarded(this, [&] {
    // The walk starts from the chosen file, from none at the first: the
    // generic list would walk from a row of its own, the first when it has none.
    const long chosen = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // With any modifier, or when Step returns a negative row, the key goes on to the list's own
    // handling.
    const long to = event.HasAnyModifiers() ? -1
                                            : CheckListKeys::Step(event.GetKeyCode(), chosen, m_list->GetItemCount(),
                                                                  m_list->GetCountPerPage());
    if (to < 0) {
      event.Skip();
      return;
    }
    // Setting both selected and focused moves the list's own cursor to that row as well, so a
    // later key walks on from it.
    const long both = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
    m_list->SetItemState(to, both, both);
    m_list->EnsureVisible(to);
  });
}

void CFileOpenDlg::SortBy(int column) {
  m_sort.OnHeaderClick(column);
  // The name is read before the rows are rebuilt, so it is at hand whatever the rebuild does to
  // the list's selection.
  const std::wstring chosen = m_state.GetFileName();
  m_sort.Sort(m_files);
  ShowFiles();
  // The chosen file stays chosen wherever the sort puts it.
  for (size_t i = 0; i < m_files.size(); ++i)
    if (!chosen.empty() && m_files[i].name == chosen)
      m_list->SetItemState(static_cast<long>(i), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void CFileOpenDlg::OnHeaderClick(wxListEvent& event) {
  RunGuarded(this, [&] { SortBy(event.GetColumn()); });
}

// Checks only the current layout's button, and enables OK only while a file is chosen.
void CFileOpenDlg::UpdateToolbar() {
  for (int command : {ID_FILEOPEN_BOTH, ID_FILEOPEN_FOLDERS, ID_FILEOPEN_FILES})
    m_toolBar->ToggleTool(Platform::ToWxId(command), command == m_state.GetCheckedLayoutCommand());
  m_toolBar->EnableTool(Platform::ToWxId(ID_FILEOPEN_OK), m_state.IsOkEnabled());
}

void CFileOpenDlg::SetLayout(int layout) {
  // True only when leaving the folders-only layout, since the list was not refilled while it was
  // hidden.
  const bool refill = m_state.SetLayout(layout);
  if (layout == kBothPanes) {
    // The splitter must be unsplit before SplitHorizontally can split it again; the sash goes to
    // the position OnSash last stored.
    if (m_splitter->IsSplit()) m_splitter->Unsplit();
    m_tree->Show();
    m_list->Show();
    m_splitter->SplitHorizontally(m_tree, m_list, m_state.GetSplitter());
  } else {
    wxWindow* shown = layout == kFoldersOnly ? static_cast<wxWindow*>(m_tree) : m_list;
    wxWindow* hidden = layout == kFoldersOnly ? static_cast<wxWindow*>(m_list) : m_tree;
    // Unsplit(hidden) removes that pane, and Initialize then makes the shown pane the splitter's
    // only window.
    if (m_splitter->IsSplit()) m_splitter->Unsplit(hidden);
    hidden->Hide();
    shown->Show();
    m_splitter->Initialize(shown);
  }
  // The refill comes after the list is shown again and uses the folder chosen while it was hidden.
  if (refill) FillFileList();
  UpdateToolbar();
}

void CFileOpenDlg::OnTool(wxCommandEvent& event) {
  RunGuarded(this, [&] {
    // Tool ids are wx ids; FromWxId maps them back to the resource commands.
    switch (Platform::FromWxId(event.GetId())) {
      case ID_FILEOPEN_OK: EndDialog(IDOK); break;
      case ID_FILEOPEN_CANCEL: EndDialog(IDCANCEL); break;
      case ID_FILEOPEN_BOTH: SetLayout(kBothPanes); break;
      case ID_FILEOPEN_FOLDERS: SetLayout(kFoldersOnly); break;
      case ID_FILEOPEN_FILES: SetLayout(kFilesOnly); break;
      default: break;
    }
  });
}

void CFileOpenDlg::OnKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // Keys other than Enter, and Enter with a modifier, go on unchanged.
  if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || event.HasAnyModifiers()) {
    event.Skip();
    return;
  }
  RunGuarded(this, [&] {
    // OK is a tool, out of Tab's reach: Enter on the chosen file takes OK's
    // own path, and only while OK may be pressed.
    wxWindow* from = dynamic_cast<wxWindow*>(event.GetEventObject());
    // The hook's event object may be the dialog itself, so in that case the focused window decides
    // where Enter was pressed.
    if (from == nullptr || from == this) from = wxWindow::FindFocus();
    const bool inList = from != nullptr && (from == m_list || m_list->IsDescendant(from));
    const int ok = Platform::ToWxId(ID_FILEOPEN_OK);
    if (!inList || !m_toolBar->GetToolEnabled(ok)) {
      event.Skip();
      return;
    }
    // The synthesised tool press runs OnTool's OK case and ends the dialog with IDOK, just as a
    // click would.
    wxCommandEvent press(wxEVT_TOOL, ok);
    press.SetEventObject(m_toolBar);
    m_toolBar->ProcessWindowEvent(press);
  });
}

void CFileOpenDlg::OnSash(wxSplitterEvent& event) {
  // The sash position is kept in the state so SetLayout can restore it when both panes are shown
  // again.
  m_state.SetSplitter(event.GetSashPosition());
}
