/*
 * Tests the file-open dialog's model without windows. It covers size and path formatting, column
 * widths, header-click sorting, the OK and layout state, and listing a real temporary directory.
 * The sort state is a signed column number whose sign gives the direction.
 */
#include "app/dialogs/FileOpenModel.h"

#include <fstream>

#include <gtest/gtest.h>

#include "app/res/Resource.h"
#include "platform/Utf8.h"
#include "tests/support/TempModuleDirectory.h"

using namespace FileOpen;

struct SizeCase { uint64_t size; const wchar_t* text; };
// A unit is used only above one whole unit: 1024 stays bytes while 1025 is 1K, and 1048576 is
// 1024K while 1048577 is 1M.
const SizeCase kSizes[] = {
    {0, L"0"},           {1024, L"1024"},         {1025, L"1K"},
    {1048576, L"1024K"}, {1048577, L"1M"},        {5ull << 30, L"5120M"},
    {(3ull << 40) + 7, L"3145728M"},  // beyond 32 bits: sizes are 64-bit
};

TEST(FileOpenModel, SizesInBytesKilobytesAndMegabytes) {
  for (const auto& c : kSizes) EXPECT_EQ(FormatFileSize(c.size), c.text) << c.size;
}

TEST(FileOpenModel, ItemPathRunsFromTheRootWithAFinalSeparator) {
  // Parts run from the item up to the root and are reversed. Temp inside My Documents gives /My
  // Documents/Temp/, and an empty list or the root alone gives /.
  EXPECT_EQ(ItemPath({L"Temp", L"My Documents", L"/"}), L"/My Documents/Temp/");
  EXPECT_EQ(ItemPath({L"/"}), L"/");
  EXPECT_EQ(ItemPath({}), L"/");
}

struct ColumnsCase { int available; std::vector<int> needs; std::vector<int> widths; };
// The name column gets what size and date leave: 400 - 50 - 90 = 260. When the rest is less than
// the name's need (200 - 50 - 90 = 60 < 180), the name keeps its need.
const ColumnsCase kColumnWidths[] = {
    {400, {120, 50, 90}, {260, 50, 90}},  // room: the name takes the rest
    {260, {120, 50, 90}, {120, 50, 90}},  // just enough
    {200, {180, 50, 90}, {180, 50, 90}},  // no room: the name stays whole, the list scrolls
    {0, {180, 50, 90}, {180, 50, 90}},
};

TEST(FileOpenModel, NamesStayWholeAndTakeWhatTheSizeAndDateLeave) {
  for (const auto& c : kColumnWidths) EXPECT_EQ(ColumnWidths(c.available, c.needs), c.widths) << c.available;
}

TEST(FileOpenModel, HeaderClicksSortAndASecondClickReverses) {
  std::vector<CFileEntry> files = {{L"b.key", 300, 20}, {L"A.key", 100, 30}, {L"c.key", 200, 10}};
  auto names = [&] {
    std::wstring text;
    for (const auto& f : files) text += f.name + L" ";
    return text;
  };
  // Sorting before any column was chosen leaves the order as given.
  CFileSort sort;
  sort.Sort(files);  // no column yet: the order stays
  EXPECT_EQ(names(), L"b.key A.key c.key ");
  struct Step { int column; int state; const wchar_t* order; };
  // In these steps the state is 1, 2 or 3 for name, size and date. A second click on the same
  // column makes it negative, and a click on another column starts ascending. Names compare
  // without case (A.key first); ascending size gives 100, 200, 300 and ascending date gives 10,
  // 20, 30.
  const Step kSteps[] = {
      {kNameColumn, 1, L"A.key b.key c.key "},  {kNameColumn, -1, L"c.key b.key A.key "},
      {kSizeColumn, 2, L"A.key c.key b.key "},  {kSizeColumn, -2, L"b.key c.key A.key "},
      {kDateColumn, 3, L"c.key b.key A.key "},  {kNameColumn, 1, L"A.key b.key c.key "},
  };
  for (const auto& step : kSteps) {
    sort.OnHeaderClick(step.column);
    EXPECT_EQ(sort.GetState(), step.state);
    sort.Sort(files);
    EXPECT_EQ(names(), step.order) << step.state;
  }
  // Only the sorted column's cells get the sorted colour.
  EXPECT_EQ(sort.CellColour(kNameColumn), kSortedCellColour);
  EXPECT_EQ(sort.CellColour(kSizeColumn), kCellColour);
}

TEST(FileOpenModel, OkOnlyWithAFileAndTheLayoutButtonChecked) {
  CFileOpenState state;
  EXPECT_FALSE(state.IsOkEnabled());
  // The state starts with no file chosen, both panes shown and the splitter at 152.
  EXPECT_EQ(state.GetCheckedLayoutCommand(), ID_FILEOPEN_BOTH);
  EXPECT_EQ(state.GetSplitter(), 152);
  state.ChooseFile(L"client.key");
  EXPECT_TRUE(state.IsOkEnabled());
  state.ChooseFile(L"");
  EXPECT_FALSE(state.IsOkEnabled());
  // SetLayout returns whether the file list must be refreshed. Hiding the files needs no refresh.
  EXPECT_FALSE(state.SetLayout(kFoldersOnly));
  EXPECT_EQ(state.GetCheckedLayoutCommand(), ID_FILEOPEN_FOLDERS);
  EXPECT_TRUE(state.SetLayout(kFilesOnly));  // the list was not kept up to date
  EXPECT_EQ(state.GetCheckedLayoutCommand(), ID_FILEOPEN_FILES);
  EXPECT_FALSE(state.SetLayout(kBothPanes));
}

TEST(FileOpenModel, ListsVisibleFoldersAndMatchingFiles) {
  KvTest::CTempModuleDirectory dir;
  // The folders include a hidden one and a non-ASCII name. The hidden one is left out, and the
  // rest come back in sorted order.
  for (const char* folder : {"Temp", "My Documents", ".hidden", "ключи"})
    std::filesystem::create_directory(dir.File(folder));
  std::ofstream(dir.File("client.key")) << "12345";
  std::ofstream(dir.File("notes.txt")) << "";
  std::ofstream(dir.File("Temp/inner.key")) << "";
  const std::wstring path = Platform::Utf8ToWide(dir.Path().string());
  EXPECT_EQ(ListSubfolders(path), (std::vector<std::wstring>{L"My Documents", L"Temp", L"ключи"}));
  const auto all = ListFiles(path, L"*");
  // The star pattern matches the two files at the top level. It does not reach inner.key in a
  // subfolder and does not list folders.
  EXPECT_EQ(all.size(), 2u);
  const auto keys = ListFiles(path, L"*.key");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].name, L"client.key");
  EXPECT_EQ(keys[0].size, 5u);
  EXPECT_GT(keys[0].time, 1600000000);
  // A missing directory gives empty lists, not an error.
  EXPECT_TRUE(ListSubfolders(path + L"/missing").empty());
  EXPECT_TRUE(ListFiles(path + L"/missing", L"*").empty());
}
