#include "app/forms/CheckListKeys.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "platform/wx/ListBoxCursor.h"
#include "tests/support/Timeouts.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

class CheckListKeysTest : public testing::Test {
 protected:
  void TearDown() override { KvTest::DestroyAllTopLevels(); }
};

// A cursor the keys cannot reach, as a list box that is not GTK's tree view
// would be: none to read, none to move.
const CheckListKeys::CListBoxCursor kNoCursor = {
    [](const wxListBox&) { return false; }, [](const wxListBox&) { return -1; }, [](wxListBox&, int) {}};

}  // namespace

// Where the keys cannot reach a list box's cursor, they leave its keys to
// GTK, which walks the rows itself (choosing the row it comes to), rather
// than take the keys and do nothing with them.
TEST_F(CheckListKeysTest, AListBoxWhoseCursorCannotBeReachedWalksWithTheToolkitsOwnKeys) {
  auto* dialog = new wxDialog(nullptr, wxID_ANY, L"Фильтр");
  const wxString rows[] = {L"Активна", L"Исполнена", L"Снята", L"Отвергнута"};
  auto* list = new wxListBox(dialog, wxID_ANY, wxDefaultPosition, wxSize(200, 160), 4, rows, wxLB_MULTIPLE);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(list, 1, wxEXPAND);
  dialog->SetSizerAndFit(sizer);
  CheckListKeys::Attach(*list, kNoCursor);
  wxUIActionSimulator keys;
  // Walks from the first row; stops at the first key GTK did not act on.
  auto walk = [&] {
    ASSERT_TRUE(Platform::HasListBoxCursor(*list));
    // GTK's first arrow in a list with nothing chosen only chooses the cursor's row.
    list->SetSelection(0);
    Platform::SetListBoxCursor(*list, 0);
    list->SetFocus();
    ASSERT_TRUE(KvTest::PumpUntil([&] { return dialog->IsActive() && wxWindow::FindFocus() == list; },
                                  KvTest::kHungMs));
    struct Step { int key; int row; };
    const Step steps[] = {{WXK_DOWN, 1}, {WXK_DOWN, 2}, {WXK_END, 3}, {WXK_UP, 2}, {WXK_HOME, 0}};
    for (const Step& step : steps) {
      keys.Char(step.key);
      ASSERT_TRUE(KvTest::PumpUntil([&] { return Platform::GetListBoxCursor(*list) == step.row; }, KvTest::kHungMs))
          << "key " << step.key << " left GTK's cursor on " << Platform::GetListBoxCursor(*list) << ", not on "
          << step.row;
      EXPECT_TRUE(list->IsSelected(step.row)) << "key " << step.key;
    }
  };
  KvTest::RunModal(*dialog, [&] {
    walk();
    dialog->EndModal(wxID_CANCEL);
  }, 2 * KvTest::kHungMs);
}
