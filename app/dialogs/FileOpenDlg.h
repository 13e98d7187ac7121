#pragma once
// The program's own file chooser: the folders as a tree from the root, the
// chosen folder's files as a list with name, size and date, a toolbar with OK,
// Cancel and the three pane layouts, and a splitter between the panes. Enter
// on a file chosen in the list is OK. After OK the caller joins the folder
// path and the file name.

#include <string>
#include <vector>

#include <wx/listctrl.h>
#include <wx/splitter.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include "app/dialogs/FileOpenModel.h"
#include "app/forms/DateTimeFormatter.h"
#include "app/forms/DialogBase.h"

class CFileOpenDlg : public CDialogBase {
 public:
  explicit CFileOpenDlg(wxWindow* parent);

  // The chosen folder, ending with "/".
  const std::wstring& GetFolderPath() const { return m_state.GetFolder(); }
  const std::wstring& GetFileName() const { return m_state.GetFileName(); }

  wxTreeCtrl* GetTree() const { return m_tree; }
  wxListCtrl* GetList() const { return m_list; }
  wxToolBar* GetToolBar() const { return m_toolBar; }
  wxSplitterWindow* GetSplitter() const { return m_splitter; }
  const FileOpen::CFileOpenState& GetState() const { return m_state; }

  // The layout commands and a header click, as the toolbar and the list send them.
  void SetLayout(int layout);
  void SortBy(int column);

 private:
  void AddSubfolders(const wxTreeItemId& parent, const std::wstring& path);
  std::wstring GetItemPath(wxTreeItemId item) const;
  void FillFileList();
  void ShowFiles();
  // Every name whole, the size and the date beside it where there is room.
  void FitColumns();
  void UpdateToolbar();
  std::wstring DateText(int64_t time) const;

  void OnFolderExpanding(wxTreeEvent& event);
  void OnFolderSelected(wxTreeEvent& event);
  void OnFileClick(wxListEvent& event);
  void OnHeaderClick(wxListEvent& event);
  void OnListKey(wxKeyEvent& event);
  void OnTool(wxCommandEvent& event);
  void OnKey(wxKeyEvent& event);
  void OnSash(wxSplitterEvent& event);

  FileOpen::CFileOpenState m_state;
  FileOpen::CFileSort m_sort;
  std::wstring m_filter = L"*";
  std::wstring m_datePicture;
  CDateNames m_dateNames;
  std::vector<FileOpen::CFileEntry> m_files;

  wxTreeCtrl* m_tree;
  wxListCtrl* m_list;
  wxToolBar* m_toolBar;
  wxSplitterWindow* m_splitter;
  std::vector<wxTreeItemId> m_filled;  // folders whose children are in the tree
};
