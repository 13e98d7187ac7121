// The scrolling forms of the dialogs that hold drop lists, with a broker's
// long market names, on small screens standing and turned: each list shows
// its choice whole inside its form, and every way the form scrolls is quiet.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/notebook.h>

#include "app/dialogs/InstrumentPickerDlg.h"
#include "app/settings/SettingsDlg.h"
#include "tests/app/wx/DisplayFit.h"
#include "tests/app/wx/ScrollPaths.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempModuleDirectory.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

// Markets whose third name is far longer than the others, so a drop list too narrow for it would
// cut its choice; only EQBR gets instruments, and any other market leaves the list as it was
// passed in.
class CLongMarkets : public IInstrumentSource {
 public:
  void GetMarkets(CMarketList& markets) override {
    markets = {{L"Фондовый рынок", L"EQBR"}, {L"Срочный рынок", L"FUTS"},
               {L"Валютный рынок и рынок драгоценных металлов", L"CURR"}};
  }
  void GetInstruments(const std::wstring& market, CInstrumentList& instruments) override {
    if (market == L"EQBR") instruments = {{L"Газпром ао", L"GAZP"}, {L"Сбербанк России ао", L"SBER"}};
  }
};

// A dialog and the forms of it whose lists are walked; `show` brings a form
// into view (a sheet's page turned to it).
struct DialogForms {
  wxDialog* dialog;
  std::vector<CScrollingForm*> forms;
  std::function<void(size_t)> show;
};

class ScrollingFormDialogs : public testing::TestWithParam<KvTest::DisplayCase> {
 protected:
  void TearDown() override { KvTest::DestroyAllTopLevels(); }
  // Each factory builds a new dialog on every call. The picker has one form that is always in
  // view, so its show does nothing; for the settings sheet, show(i) selects notebook page i + 1,
  // so proxy is page 1, security page 2 and general page 3.
  std::vector<std::pair<const char*, std::function<DialogForms()>>> Cases() {
    return {
        {"picker",
         [this] {
           auto* dialog = new CInstrumentPickerDlg(nullptr, m_picker);
           return DialogForms{dialog, {dialog->GetBody()}, [](size_t) {}};
         }},
        {"settings",
         [this] {
           auto* sheet = new CSettingsDlg(nullptr, m_config);
           std::vector<CScrollingForm*> pages = {sheet->GetProxyPage(), sheet->GetSecurityPage(),
                                                 sheet->GetGeneralPage()};
           return DialogForms{sheet, pages, [sheet](size_t i) { sheet->GetSheet()->SetSelection(i + 1); }};
         }},
    };
  }

  KvTest::CStandInDisplay m_standIn{KvTest::AtScreensBottom(GetParam().area)};
  KvTest::CTempModuleDirectory m_directory;
  KvTest::CScriptedMessageBoxes m_boxes;
  CProgramConfig m_config;
  CLongMarkets m_source;
  CInstrumentPickerModel m_picker{m_source, {}, false};
};

}  // namespace

TEST_P(ScrollingFormDialogs, EachDropListReadsWholeAndEveryScrollPathIsQuiet) {
  for (const auto& [name, make] : Cases()) {
    const DialogForms made = make();
    wxDialog* dialog = made.dialog;
    // The walk runs inside the dialog's modal loop, so the forms are measured while the dialog is
    // shown modally.
    KvTest::RunModal(
        *dialog,
        [&] {
          for (size_t i = 0; i < made.forms.size(); ++i) {
            CScrollingForm& form = *made.forms[i];
            // For example "settings 1 at <screen>: ", which names the dialog, the form's index and
            // the screen in every failure.
            const std::string where = std::string(name) + " " + std::to_string(i) + " at " + GetParam().name + ": ";
            made.show(i);
            // The form must be on screen and laid out before the screenshot and the checks. A
            // failed ASSERT leaves only this lambda, which skips the remaining forms of this
            // dialog.
            ASSERT_TRUE(KvTest::PumpUntil([&] { return form.IsShownOnScreen(); })) << where;
            ASSERT_TRUE(KvTest::PumpUntilLaidOut(*dialog)) << where;
            KvTest::SaveScreenshot(dialog, "long_names_" + std::string(name) + std::to_string(i) + "_" +
                                               GetParam().name);
            // Each form must hold at least one drop list, so the whole-choice check never passes
            // on an empty form.
            EXPECT_GE(KvTest::ExpectDropListsWhole(form, where), 1) << where;
            KvTest::ExpectReachable(*dialog, where);
            KvTest::CScrollPaths(form, *dialog, where).WalkAll();
          }
          // The walks may already have ended the modal loop; EndModal is called only while it
          // still runs.
          if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
        },
        60000);
    // Each dialog is destroyed before the next case builds its own.
    ASSERT_TRUE(KvTest::DestroyTopLevel(dialog));
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScrollingFormDialogs, testing::ValuesIn(KvTest::kSmallScreens),
                         KvTest::ScreenName);
