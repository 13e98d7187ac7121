/*
 * Reads folders and files from disk through std::filesystem, skipping folders whose names start
 * with a dot and letting fnmatch choose the files. It also holds the file list's sort, pane-layout
 * and column-width rules, with no window involved. Names are compared without regard to case, and
 * sizes are turned into text.
 */
#include "app/dialogs/FileOpenModel.h"

#include <fnmatch.h>

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <filesystem>

#include "app/res/Resource.h"
#include "platform/Utf8.h"

namespace FileOpen {
namespace {

namespace fs = std::filesystem;

bool IsHidden(const fs::path& path) {
  const std::string name = path.filename().string();
  // A name starting with a dot counts as hidden.
  return !name.empty() && name[0] == '.';
}

int CompareNoCase(const std::wstring& a, const std::wstring& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const wint_t x = std::towlower(a[i]);
    const wint_t y = std::towlower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // On an equal prefix the shorter name comes first, so "ab" sorts before "abc".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int64_t UnixSeconds(fs::file_time_type time) {
  // file_clock times are converted to the system clock so that the seconds count from the Unix
  // epoch.
  const auto system = std::chrono::file_clock::to_sys(time);
  return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

}  // namespace

std::wstring FormatFileSize(uint64_t size) {
  // The shifts divide and round down, so 1536 bytes give "1K" while 1024 stays "1024".
  if (size >= 0x100001) return std::to_wstring(size >> 20) + L"M";
  if (size > 1024) return std::to_wstring(size >> 10) + L"K";
  return std::to_wstring(size);
}

std::wstring ItemPath(const std::vector<std::wstring>& textsUpToRoot) {
  std::wstring path = L"/";
  for (auto text = textsUpToRoot.rbegin(); text != textsUpToRoot.rend(); ++text)
    if (*text != L"/") path += *text + L"/";
  return path;
}

std::vector<std::wstring> ListSubfolders(const std::wstring& folder) {
  std::vector<std::wstring> names;
  std::error_code error;
  // A read error ends the walk and keeps the names gathered so far; an entry whose type cannot be
  // read is skipped.
  for (fs::directory_iterator it(Platform::WideToUtf8(folder), error), end; !error && it != end;
       it.increment(error)) {
    if (IsHidden(it->path()) || !it->is_directory(error)) continue;
    names.push_back(Platform::Utf8ToWide(it->path().filename().string()));
  }
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return CompareNoCase(a, b) < 0; });
  return names;
}

std::vector<CFileEntry> ListFiles(const std::wstring& folder, const std::wstring& filter) {
  std::vector<CFileEntry> files;
  const std::string pattern = Platform::WideToUtf8(filter);
  std::error_code error;
  for (fs::directory_iterator it(Platform::WideToUtf8(folder), error), end; !error && it != end;
       it.increment(error)) {
    std::error_code entryError;
    if (!it->is_regular_file(entryError)) continue;
    const std::string name = it->path().filename().string();
    // FNM_PERIOD lets a leading dot match only a literal dot, so "*" leaves dot files out.
    if (fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) != 0) continue;
    CFileEntry entry;
    entry.name = Platform::Utf8ToWide(name);
    entry.size = it->file_size(entryError);
    // A size or time that cannot be read becomes 0, and the file stays in the list.
    if (entryError) entry.size = 0;
    const auto time = it->last_write_time(entryError);
    entry.time = entryError ? 0 : UnixSeconds(time);
    files.push_back(std::move(entry));
  }
  return files;
}

void CFileSort::OnHeaderClick(int column) {
  // Clicking column 1 from state 0 gives 2; clicking it again gives -2; a third click gives 2
  // again, since -2 is not 2.
  m_state = m_state == column + 1 ? -(column + 1) : column + 1;
}

void CFileSort::Sort(std::vector<CFileEntry>& files) const {
  if (m_state == 0) return;
  const int column = GetColumn();
  const bool ascending = IsAscending();
  // A stable sort keeps files with equal keys in their previous order.
  std::stable_sort(files.begin(), files.end(), [&](const CFileEntry& a, const CFileEntry& b) {
    int order = 0;
    if (column == kSizeColumn) order = a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
    else if (column == kDateColumn) order = a.time < b.time ? -1 : (a.time > b.time ? 1 : 0);
    else order = CompareNoCase(a.name, b.name);
    return ascending ? order < 0 : order > 0;
  });
}

bool CFileOpenState::SetLayout(int layout) {
  // A refill happens only on leaving folders-only, e.g. going from folders-only to files-only, but
  // not from both panes to files-only.
  const bool refill = m_layout == kFoldersOnly && layout != kFoldersOnly;
  m_layout = layout;
  return refill;
}

int CFileOpenState::GetCheckedLayoutCommand() const {
  if (m_layout == kFoldersOnly) return ID_FILEOPEN_FOLDERS;
  if (m_layout == kFilesOnly) return ID_FILEOPEN_FILES;
  return ID_FILEOPEN_BOTH;
}

void CFileOpenState::ChooseFile(const std::wstring& name) {
  m_fileName = name;
  m_fileChosen = !name.empty();
}

std::vector<int> ColumnWidths(int available, const std::vector<int>& needs) {
  std::vector<int> widths = needs;
  widths.resize(3, 0);
  // The name takes what the size and date leave, but never less than it needs: 250 available with
  // needs 150, 60 and 120 gives 150, so the columns are wider than the list.
  widths[kNameColumn] = std::max(widths[kNameColumn], available - widths[kSizeColumn] - widths[kDateColumn]);
  return widths;
}

}  // namespace FileOpen
