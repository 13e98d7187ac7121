/*
 * Checks that a settings page inside a notebook scrolls only when its frame is wider than tall.
 * The test goes from portrait to landscape and back to portrait. After each layout settles it
 * calls OnSetActive so the page decides again whether to scroll. In landscape it scrolls to the
 * bottom and checks that the password field ends inside the viewport. Back in portrait, scrolling
 * is off and the form sits at the top.
 */
#include "app/settings/SettingsPageBase.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/notebook.h>

#include "app/res/Resource.h"
#include "tests/support/wx/WxTestSupport.h"

TEST(SettingsPageBase, PageScrollsInLandscapeOnceShownAndNotInPortrait) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, L"Настройки");
  auto* sheet = new wxNotebook(frame, wxID_ANY);
  auto* page = new CSettingsPageBase(sheet, IDD_SETTINGS_PROXY);
  sheet->AddPage(page, L"Прокси");
  frame->SetClientSize(260, 520);
  frame->Show();
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*frame)) << "the page is never laid out in portrait";
  page->OnSetActive();
  EXPECT_FALSE(page->GetScroll().IsOn());

  frame->SetClientSize(520, 200);
  KvTest::PumpUntil([&] { return page->GetSize().x > page->GetSize().y; });
  page->OnSetActive();
  EXPECT_TRUE(page->GetScroll().IsOn());
  EXPECT_TRUE(KvTest::PumpUntil([&] { return page->GetScrollBar()->IsShown(); }));
  page->OnVScroll(SB_BOTTOM, 0);
  wxWindow* last = page->GetItem(IDC_PASSWORD);
  // Puts the field's lower edge in viewport coordinates: the form's offset in the viewport, plus
  // the field's position in the form, plus the field's height.
  const int bottom = page->GetForm()->GetPosition().y + last->GetPosition().y + last->GetSize().y;
  EXPECT_LE(bottom, page->GetViewport()->GetClientSize().y);
  KvTest::SaveScreenshot(frame, "settings_page_landscape");

  frame->SetClientSize(260, 520);
  KvTest::PumpUntil([&] { return page->GetSize().x < page->GetSize().y; });
  page->OnSetActive();
  EXPECT_FALSE(page->GetScroll().IsOn());
  EXPECT_EQ(page->GetForm()->GetPosition().y, 0);
  KvTest::SaveScreenshot(frame, "settings_page_portrait");
  KvTest::DestroyAllTopLevels();
}
