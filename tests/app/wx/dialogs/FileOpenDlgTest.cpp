/*
 * Builds a temporary folder tree and drives the file-open dialog through it. The tree holds a
 * hidden folder and a keys folder with one subfolder and three files of 2000, 1 and 1048577 bytes.
 * The dialog shows folders in a tree and the chosen folder's files in a list, and its OK and
 * layout commands are toolbar tools. The fixture helpers find tree items by path, read the list as
 * "name size" rows, send tool commands and read tool state. Each test first selects keys in the
 * tree, because the list shows only the selected folder's files.
 */
#include "app/dialogs/FileOpenDlg.h"

#include <fstream>

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "app/res/Resource.h"
#include "platform/Utf8.h"
#include "platform/wx/WxIds.h"
#include "tests/support/TempModuleDirectory.h"
#include "tests/support/Timeouts.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

class FileOpenDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(m_dir.File("keys/old"));
    std::filesystem::create_directory(m_dir.File(".hidden"));
    std::ofstream(m_dir.File("keys/client.key")) << std::string(2000, 'k');
    std::ofstream(m_dir.File("keys/server.key")) << "s";
    // 1048577 bytes is 1 MiB plus one byte, and the list shows it as "1M".
    std::ofstream(m_dir.File("keys/big.key")) << std::string(1048577, 'b');
    m_dialog = new CFileOpenDlg(nullptr);
    m_dialog->Show();
  }
  void TearDown() override { KvTest::DestroyAllTopLevels(); }

  // Walks the tree from the root down the path's folders, expanding each.
  wxTreeItemId Find(const std::filesystem::path& path) {
    wxTreeCtrl* tree = m_dialog->GetTree();
    wxTreeItemId item = tree->GetRootItem();
    // relative_path drops the root, so each folder name is matched one level below the tree's root
    // item.
    for (const auto& part : path.relative_path()) {
      tree->Expand(item);
      wxTreeItemIdValue cookie;
      wxTreeItemId child = tree->GetFirstChild(item, cookie);
      while (child.IsOk() && tree->GetItemText(child) != wxString::FromUTF8(part.string()))
        child = tree->GetNextChild(item, cookie);
      // Returns an invalid id when a name is missing. Callers test IsOk, for example to confirm
      // that .hidden is not listed.
      if (!child.IsOk()) return child;
      item = child;
    }
    return item;
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    wxListCtrl* list = m_dialog->GetList();
    for (long i = 0; i < list->GetItemCount(); ++i)
      rows.push_back((list->GetItemText(i, 0) + " " + list->GetItemText(i, 1)).ToStdString());
    return rows;
  }
  void Tool(int command) {
    // ToWxId turns the resource command into the id the toolbar tool carries.
    wxCommandEvent event(wxEVT_TOOL, Platform::ToWxId(command));
    m_dialog->GetToolBar()->ProcessWindowEvent(event);
  }
  bool Toggled(int command) { return m_dialog->GetToolBar()->GetToolState(Platform::ToWxId(command)); }
  bool OkEnabled() { return m_dialog->GetToolBar()->GetToolEnabled(Platform::ToWxId(ID_FILEOPEN_OK)); }

  KvTest::CTempModuleDirectory m_dir;
  CFileOpenDlg* m_dialog = nullptr;
};

TEST_F(FileOpenDlgTest, ShowsVisibleFoldersAndTheChosenFoldersFilesWithSizes) {
  EXPECT_EQ(m_dialog->GetTitle(), wxString("File Open"));
  ASSERT_TRUE(Find(m_dir.Path() / "keys").IsOk());
  EXPECT_FALSE(Find(m_dir.Path() / ".hidden").IsOk());
  m_dialog->GetTree()->SelectItem(Find(m_dir.Path() / "keys"));
  // The folder path ends with "/", so appending the file name gives a full path, as the OK test
  // does.
  EXPECT_EQ(m_dialog->GetFolderPath(), Platform::Utf8ToWide((m_dir.Path() / "keys").string()) + L"/");
  m_dialog->SortBy(FileOpen::kNameColumn);
  // The first sort on a column is ascending. The 2000-byte file shows as "1K" even though 2000 /
  // 1024 is about 1.95, so the size drops the fraction rather than rounding.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"big.key 1M", "client.key 1K", "server.key 1"}));
  EXPECT_FALSE(m_dialog->GetList()->GetItemText(0, 2).empty());
  // Sorting the same column again reverses the order.
  m_dialog->SortBy(FileOpen::kNameColumn);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"server.key 1", "client.key 1K", "big.key 1M"}));
  wxListItem header;
  header.SetMask(wxLIST_MASK_IMAGE);
  m_dialog->GetList()->GetColumn(FileOpen::kNameColumn, header);
  // Only the sorted column's header carries an image. The -1 on the size column means it has none.
  EXPECT_GE(header.GetImage(), 0);
  m_dialog->GetList()->GetColumn(FileOpen::kSizeColumn, header);
  EXPECT_EQ(header.GetImage(), -1);
  KvTest::SaveScreenshot(m_dialog, "file_open");
}

TEST_F(FileOpenDlgTest, OkStaysOffUntilAFileIsChosenAndEndsWithFolderAndName) {
  m_dialog->GetTree()->SelectItem(Find(m_dir.Path() / "keys"));
  EXPECT_FALSE(OkEnabled());
  // SetUp showed the dialog modelessly, so it is hidden before being run modally.
  m_dialog->Hide();
  const int result = KvTest::RunModal(*m_dialog, [&] {
    m_dialog->GetList()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // OK becomes enabled only after the selection event has been handled, hence the pump.
    KvTest::PumpUntil([&] { return OkEnabled(); });
    EXPECT_TRUE(OkEnabled());
    Tool(ID_FILEOPEN_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_FALSE(m_dialog->GetFileName().empty());
  // The folder path plus the chosen name must name a file that exists.
  EXPECT_TRUE(std::filesystem::exists(Platform::WideToUtf8(m_dialog->GetFolderPath() + m_dialog->GetFileName())));
}

// OK and Cancel are tools, out of Tab's reach: Enter on a file chosen in the
// list is OK and does nothing while none is chosen; Escape cancels.
TEST_F(FileOpenDlgTest, EnterOnAChosenFileIsOkAndEscapeCancels) {
  m_dialog->GetTree()->SelectItem(Find(m_dir.Path() / "keys"));
  m_dialog->Hide();
  wxListCtrl* list = m_dialog->GetList();
  // Returns -1 while no row is selected.
  auto chosen = [&] { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); };
  // The keys go where GTK has put the focus: wait until the list's rows have it.
  bool focused = false;
  for (wxWindow* rows : list->GetChildren())
    rows->Bind(wxEVT_SET_FOCUS, [&](wxFocusEvent& event) {
      focused = true;
      event.Skip();
    });
  // Enter seen by the dialog, before its own handling of it.
  int enters = 0;
  // Counts Enter presses so the test can wait until the key has actually arrived.
  m_dialog->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_RETURN) ++enters;
    event.Skip();
  });
  const struct {
    int key;
    int result;
  } cases[] = {{WXK_RETURN, wxID_OK}, {WXK_ESCAPE, wxID_CANCEL}};
  // On the Enter pass no row is chosen yet. Enter is checked to do nothing, then Down chooses row
  // 0 and Enter ends the dialog with OK. On the Escape pass that row is still chosen, so the
  // branch is skipped and Escape cancels.
  for (const auto& c : cases) {
    wxUIActionSimulator keys;
    focused = false;
    const int result = KvTest::RunModal(
        *m_dialog,
        [&] {
          m_dialog->Raise();
          list->SetFocus();
          ASSERT_TRUE(KvTest::PumpUntil([&] { return focused; }, KvTest::kHungMs));
          if (chosen() < 0) {
            keys.Char(WXK_RETURN);
            ASSERT_TRUE(KvTest::PumpUntil([&] { return enters == 1; }, KvTest::kHungMs));
            // An end would be queued: once the queue has run, the dialog would be over.
            EXPECT_TRUE(KvTest::PumpUntilQueueHasRun());
            EXPECT_TRUE(m_dialog->IsModal()) << "Enter with no file chosen ended the dialog";
            keys.Char(WXK_DOWN);
            ASSERT_TRUE(KvTest::PumpUntil([&] { return chosen() >= 0 && OkEnabled(); }, KvTest::kHungMs));
          }
          keys.Char(c.key);
        },
        KvTest::kHungMs);
    EXPECT_EQ(result, c.result) << c.key;
  }
  // Escape leaves the chosen file name in place.
  EXPECT_EQ(m_dialog->GetFileName(), list->GetItemText(chosen()).ToStdWstring());
}

TEST_F(FileOpenDlgTest, DownWalksTheFilesFromTheFirstWhenNoneIsChosenAndFromTheChosenOne) {
  m_dialog->GetTree()->SelectItem(Find(m_dir.Path() / "keys"));
  m_dialog->SortBy(FileOpen::kNameColumn);
  wxListCtrl* list = m_dialog->GetList();
  ASSERT_EQ(Rows(), (std::vector<std::string>{"big.key 1M", "client.key 1K", "server.key 1"}));
  bool focused = false;
  for (wxWindow* rows : list->GetChildren())
    rows->Bind(wxEVT_SET_FOCUS, [&](wxFocusEvent& event) {
      focused = true;
      event.Skip();
    });
  m_dialog->Raise();
  list->SetFocus();
  ASSERT_TRUE(KvTest::PumpUntil([&] { return focused; }, KvTest::kHungMs));
  auto selected = [&] {
    std::vector<long> rows;
    // Collects every selected row, so each step can require exactly one.
    for (long row = -1; (row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) >= 0;)
      rows.push_back(row);
    return rows;
  };
  wxUIActionSimulator keys;
  // Down from no file, on to the next, Up back; the smallest file sorted
  // first by size, the walk goes on from it.
  const struct {
    int key;
    bool sort;
    long row;
  } steps[] = {{WXK_DOWN, false, 0}, {WXK_DOWN, false, 1}, {WXK_UP, false, 0}, {WXK_END, false, 2}, {WXK_DOWN, true, -1}};
  for (const auto& step : steps) {
    long expected = step.row;
    if (step.sort) {
      const long before = selected().at(0);
      const std::wstring name = list->GetItemText(before).ToStdWstring();
      m_dialog->SortBy(FileOpen::kSizeColumn);
      ASSERT_EQ(selected().size(), 1u);
      ASSERT_NE(selected().at(0), before) << "the sort left the chosen file in its place";
      expected = selected().at(0) + 1;
      ASSERT_LT(expected, list->GetItemCount());
    }
    keys.Char(step.key);
    ASSERT_TRUE(KvTest::PumpUntil([&] { return selected() == std::vector<long>{expected}; }, KvTest::kHungMs))
        << "key " << step.key << ": expected row " << expected << ", selected "
        << (selected().empty() ? -1 : selected().at(0));
    EXPECT_EQ(m_dialog->GetFileName(), list->GetItemText(expected).ToStdWstring());
    // The focused row must follow the selection, so that the next arrow key walks on from it.
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), expected);
  }
}

TEST_F(FileOpenDlgTest, LayoutsShowOnePaneOrBothAndRefillTheListAfterFoldersOnly) {
  EXPECT_TRUE(Toggled(ID_FILEOPEN_BOTH));
  Tool(ID_FILEOPEN_FOLDERS);
  EXPECT_TRUE(Toggled(ID_FILEOPEN_FOLDERS));
  EXPECT_FALSE(Toggled(ID_FILEOPEN_BOTH));
  EXPECT_FALSE(m_dialog->GetSplitter()->IsSplit());
  EXPECT_TRUE(m_dialog->GetTree()->IsShown());
  EXPECT_FALSE(m_dialog->GetList()->IsShown());
  m_dialog->GetTree()->SelectItem(Find(m_dir.Path() / "keys"));
  EXPECT_EQ(m_dialog->GetList()->GetItemCount(), 0);  // not kept up to date meanwhile
  Tool(ID_FILEOPEN_FILES);
  EXPECT_TRUE(Toggled(ID_FILEOPEN_FILES));
  EXPECT_FALSE(m_dialog->GetTree()->IsShown());
  // Showing files only refills the list with the three files in keys.
  EXPECT_EQ(m_dialog->GetList()->GetItemCount(), 3);
  Tool(ID_FILEOPEN_BOTH);
  EXPECT_TRUE(m_dialog->GetSplitter()->IsSplit());
  // Returning to both panes splits the window again with the sash at 152.
  EXPECT_EQ(m_dialog->GetSplitter()->GetSashPosition(), 152);
}

}  // namespace
