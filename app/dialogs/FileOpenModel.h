#pragma once
// The file-open dialog's state and rules apart from its window: folders and
// files on disk, sizes as text, the sort of the file list, the layout of its
// panes and the state of its toolbar.

#include <cstdint>
#include <string>
#include <vector>

namespace FileOpen {

// Pane layouts.
constexpr int kBothPanes = 0;
constexpr int kFoldersOnly = 1;
constexpr int kFilesOnly = 2;

constexpr int kSplitterStart = 152;
constexpr uint32_t kSortedCellColour = 0xFFE0E0;  // as 0x00BBGGRR
constexpr uint32_t kCellColour = 0xFFFFFF;

struct CFileEntry {
  std::wstring name;
  uint64_t size = 0;
  int64_t time = 0;  // seconds since 1 January 1970, UTC
};

// Sizes above 0x100000 bytes in whole megabytes ("M"), above 1024 bytes in
// whole kilobytes ("K"), else in bytes.
std::wstring FormatFileSize(uint64_t size);

// The path of a tree item from the texts of the item and its ancestors, the
// item's first: "/" then each text but the root's followed by "/".
std::wstring ItemPath(const std::vector<std::wstring>& textsUpToRoot);

// The folder's folders that are not hidden, by name. Empty when it cannot be read.
std::vector<std::wstring> ListSubfolders(const std::wstring& folder);
// The folder's files (not folders) whose names match the filter ("*", "*.key").
std::vector<CFileEntry> ListFiles(const std::wstring& folder, const std::wstring& filter);

// Columns of the file list.
constexpr int kNameColumn = 0;
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 2;

// The widths of the name, size and date columns in a list `available` wide,
// from what each column's longest text needs: the size and the date take
// what they need, the name the rest, and never less than its longest name
// needs (the list then scrolls sideways).
std::vector<int> ColumnWidths(int available, const std::vector<int>& needs);

// The sort of the file list: the column's index plus one, negative when
// descending; 0 before any header click.
class CFileSort {
 public:
  // A second click on the sort column reverses the order.
  void OnHeaderClick(int column);
  int GetState() const { return m_state; }
  int GetColumn() const { return (m_state < 0 ? -m_state : m_state) - 1; }
  bool IsAscending() const { return m_state > 0; }
  void Sort(std::vector<CFileEntry>& files) const;
  uint32_t CellColour(int column) const { return column == GetColumn() ? kSortedCellColour : kCellColour; }

 private:
  int m_state = 0;
};

class CFileOpenState {
 public:
  // True when the file list must be filled again: it is not kept up to date
  // while only the folders are shown.
  bool SetLayout(int layout);
  int GetLayout() const { return m_layout; }
  // The toolbar button of the current layout, which shows checked.
  int GetCheckedLayoutCommand() const;
  bool IsOkEnabled() const { return m_fileChosen; }

  void ChooseFolder(const std::wstring& path) { m_folder = path; }
  // An empty name: nothing is selected.
  void ChooseFile(const std::wstring& name);
  const std::wstring& GetFolder() const { return m_folder; }
  const std::wstring& GetFileName() const { return m_fileName; }
  int GetSplitter() const { return m_splitter; }
  void SetSplitter(int position) { m_splitter = position; }

 private:
  int m_layout = kBothPanes;
  int m_splitter = kSplitterStart;
  std::wstring m_folder = L"/";
  std::wstring m_fileName;
  bool m_fileChosen = false;
};

}  // namespace FileOpen
