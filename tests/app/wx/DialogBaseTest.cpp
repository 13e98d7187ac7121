/*
 * Drives CDialogBase's scrolling form through changes of client size. A tall client leaves
 * scrolling off. A short, wide one turns it on with a visible bar and leaves the controls where
 * they were, scrolling to the bottom brings the last control into view, and going back to the tall
 * size undoes all of it. Other cases check that a form that fits shows no bar, and that the about
 * box's controls move between two templates as the same windows. The dialogs are created with new
 * and left to TearDown, which destroys every top-level window.
 */
#include "app/DialogBase.h"

#include <gtest/gtest.h>
#include <wx/stattext.h>

#include "app/res/Resource.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

class DialogBaseTest : public testing::Test {
 protected:
  void TearDown() override { KvTest::DestroyAllTopLevels(); }
  // The control's top edge within the viewport (negative: scrolled above it).
  static int TopInViewport(CDialogBase& dialog, int id) {
    // The item's position is relative to the form, and the form's is relative to the viewport, so
    // their sum is the item's top as the viewport shows it.
    return dialog.GetItem(id)->GetPosition().y + dialog.GetForm()->GetPosition().y;
  }
};

TEST_F(DialogBaseTest, LandscapeScrollsTheFormUntilItsBottomShowsAndPortraitPutsItBack) {
  auto* dialog = new CDialogBase(IDD_SETTINGS_CONNECTION, nullptr);
  dialog->Show();
  dialog->SetClientSize(300, 600);
  KvTest::PumpFor(100);
  EXPECT_FALSE(dialog->GetScroll().IsOn());
  EXPECT_FALSE(dialog->GetScrollBar()->IsShown());
  const int topOfAddress = TopInViewport(*dialog, IDC_ADDRESS);

  // 500 by 120 is short and wide: scrolling turns on, and since it starts at position 0, the
  // address field keeps its place.
  dialog->SetClientSize(500, 120);
  EXPECT_TRUE(KvTest::PumpUntil([&] {
    return dialog->GetScroll().IsOn() && dialog->GetScrollBar()->IsShown() &&
           dialog->GetScrollBar()->GetSize().x > 0;
  }));
  EXPECT_EQ(TopInViewport(*dialog, IDC_ADDRESS), topOfAddress);

  dialog->OnVScroll(SB_BOTTOM, 0);
  EXPECT_EQ(dialog->GetScroll().GetPosition(), 100);
  EXPECT_EQ(dialog->GetScrollBar()->GetThumbPosition(), 100);
  wxWindow* last = dialog->GetItem(IDC_SAVE_PASSWORD);
  // At the bottom, the last control must end inside the viewport and within 20 pixels of its lower
  // edge.
  const int bottom = TopInViewport(*dialog, IDC_SAVE_PASSWORD) + last->GetSize().y;
  EXPECT_LE(bottom, dialog->GetViewport()->GetClientSize().y);
  EXPECT_GT(bottom, dialog->GetViewport()->GetClientSize().y - 20);
  KvTest::SaveScreenshot(dialog, "dialog_base_landscape_bottom");

  // Every control moves with the form that carries it.
  const wxPoint before = dialog->GetForm()->GetPosition();
  dialog->ScrollChildren(3, -5);
  EXPECT_EQ(dialog->GetForm()->GetPosition(), before + wxPoint(3, -5));
  // Moves the form back, so the portrait check compares against the original place.
  dialog->ScrollChildren(-3, 5);

  dialog->SetClientSize(300, 600);
  KvTest::PumpUntil([&] { return !dialog->GetScroll().IsOn(); });
  EXPECT_FALSE(dialog->GetScrollBar()->IsShown());
  EXPECT_EQ(TopInViewport(*dialog, IDC_ADDRESS), topOfAddress);
}

TEST_F(DialogBaseTest, LandscapeFormThatFitsShowsNoScrollBar) {
  auto* dialog = new CDialogBase(IDD_PROGRESS, nullptr);
  dialog->Show();
  dialog->SetClientSize(600, 400);
  KvTest::PumpUntil([&] { return dialog->GetScroll().IsOn(); });
  // The extra pump lets a bar that shows late still be caught.
  KvTest::PumpFor(50);
  EXPECT_TRUE(dialog->GetScroll().IsOn());
  EXPECT_FALSE(dialog->GetScrollBar()->IsShown());
}

TEST_F(DialogBaseTest, RelayoutMovesControlsToTheOtherTemplateAndReportsUnnamedOnes) {
  auto* dialog = new CDialogBase(IDD_ABOUTBOX, nullptr);
  dialog->Show();
  KvTest::PumpFor(50);
  wxWindow* icon = dialog->GetItem(IDC_ABOUT_ICON);
  wxWindow* version = dialog->GetItem(IDC_ABOUT_VERSION);
  EXPECT_GT(version->GetPosition().y, icon->GetPosition().y + icon->GetSize().y - 1);
  EXPECT_FALSE(dialog->RelayoutFromTemplate(IDD_ABOUTBOX_WIDE));
  KvTest::PumpFor(50);
  // Side by side now: the version stands right of the icon, on its line.
  EXPECT_GT(version->GetPosition().x, icon->GetPosition().x + icon->GetSize().x - 1);
  EXPECT_LT(version->GetPosition().y, icon->GetPosition().y + icon->GetSize().y);
  // The same window object comes back, so the relayout moved the controls rather than recreating
  // them.
  EXPECT_EQ(dialog->GetItem(IDC_ABOUT_VERSION), version);
  EXPECT_FALSE(dialog->RelayoutFromTemplate(IDD_ABOUTBOX));
  EXPECT_FALSE(dialog->RelayoutFromTemplate(IDD_PROGRESS));
}

}  // namespace
