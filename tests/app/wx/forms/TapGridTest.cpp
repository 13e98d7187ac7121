// Real taps on a grid of points over every dialog and every settings page
// with each proxy and security type, at a phone's and the small handheld's
// size: blank places focus a form's own panel, buttons end dialogs and open
// others, and the program lives through every tap. (The order form is tapped
// as the program's view, in tests/program/wx.)

#include <cstdio>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "app/dialogs/AboutDlg.h"
#include "app/dialogs/ConnectionDlg.h"
#include "app/dialogs/FileOpenDlg.h"
#include "app/dialogs/InstrumentPickerDlg.h"
#include "app/dialogs/InstrumentsDlg.h"
#include "app/dialogs/ProgressDlg.h"
#include "app/settings/SettingsDlg.h"
#include "app/settings/SettingsModel.h"
#include "app/tables/ColumnsDlg.h"
#include "app/tables/FilterDlg.h"
#include "controller/ProgramConfig.h"
#include "tests/app/dialogs/ConnectionFakes.h"
#include "tests/app/wx/DisplayFit.h"
#include "tests/app/wx/TapGrid.h"
#include "tests/app/wx/forms/FormCases.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempModuleDirectory.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

const KvTest::DisplayCase kTapDisplays[] = {KvTest::kDisplays[0], KvTest::kDisplays[3]};

// What the dialogs are opened on.
class TapGrid : public testing::Test {
 public:
  KvTest::CTempModuleDirectory m_directory;
  KvTest::CScriptedMessageBoxes m_boxes;
  CProgramConfig m_config;
  KvTest::CFakeLoginStore m_store;
  KvTest::CFakeConnectionState m_state;
  CColumnsModel m_columns{KvTest::FourColumns(), 1, {1, 3}};
  CFilterModel m_filter{{{L"Активна", "12"}, {L"Исполнена", "14"}}, {"14"}};
  KvTest::CTwoMarkets m_source;
  CInstrumentPickerModel m_picker{m_source, {}, true};
  KvTest::CTapper m_tapper;

 protected:
  void TearDown() override { KvTest::DestroyAllTopLevels(); }
};

struct DialogCase {
  const char* name;
  wxDialog* (*open)(TapGrid& test);
};
const DialogCase kDialogs[] = {
    {"about", [](TapGrid&) -> wxDialog* { return new CAboutDlg(nullptr); }},
    {"login", [](TapGrid& t) -> wxDialog* { return new CConnectionDlg(nullptr, &t.m_store); }},
    // The connection stays up and the data never comes: it stays open.
    {"progress", [](TapGrid& t) -> wxDialog* { return new CProgressDlg(nullptr, &t.m_state, 20); }},
    {"file_open", [](TapGrid&) -> wxDialog* { return new CFileOpenDlg(nullptr); }},
    {"columns", [](TapGrid& t) -> wxDialog* { return new CColumnsDlg(nullptr, t.m_columns); }},
    {"filter", [](TapGrid& t) -> wxDialog* { return new CFilterDlg(nullptr, t.m_filter); }},
    {"picker", [](TapGrid& t) -> wxDialog* { return new CInstrumentPickerDlg(nullptr, t.m_picker); }},
    {"instruments",
     [](TapGrid& t) -> wxDialog* {
       t.m_config.GetInstruments() = {{L"EQBR", {{L"SBER", L"Сбербанк"}}}};
       return new CInstrumentsDlg(nullptr, t.m_source, t.m_config);
     }},
};

class TapGridDialogs : public TapGrid,
                       public testing::WithParamInterface<std::tuple<DialogCase, KvTest::DisplayCase>> {};

template <typename Case>
std::string CaseName(const testing::TestParamInfo<std::tuple<Case, KvTest::DisplayCase>>& info) {
  const KvTest::DisplayCase& display = std::get<1>(info.param);
  return std::string(std::get<0>(info.param).name) + "_" +
         KvTest::DisplayName(testing::TestParamInfo<KvTest::DisplayCase>(display, info.index));
}

// Each tap of the grid, and the dialog opened again after each that closed it.
TEST_P(TapGridDialogs, TheProgramLivesThroughATapOnEveryPoint) {
  const auto& [dialog, display] = GetParam();
  KvTest::CStandInDisplay standIn(display.area);
  const std::string where = std::string(dialog.name) + " at " + display.name + ": ";
  m_tapper.TapDialog([&] { return dialog.open(*this); }, where);
  // Else no tap reached its buttons.
  EXPECT_GT(m_tapper.Reopened(), 0) << where;
  std::printf("%s%s\n", where.c_str(), m_tapper.Summary().c_str());
}

INSTANTIATE_TEST_SUITE_P(Every, TapGridDialogs, testing::Combine(testing::ValuesIn(kDialogs),
                                                                 testing::ValuesIn(kTapDisplays)),
                         CaseName<DialogCase>);

using SettingsOnDisplay = std::tuple<KvTest::SettingsPageCase, KvTest::DisplayCase>;
class TapGridSettings : public TapGrid, public testing::WithParamInterface<SettingsOnDisplay> {};

// A tap on another tab turns the page: the page under test comes back, as a
// tap on its own tab would bring it, so the grid goes on over it.
TEST_P(TapGridSettings, TheProgramLivesThroughATapOnEveryPoint) {
  const auto& [page, display] = GetParam();
  KvTest::CStandInDisplay standIn(display.area);
  const std::string where = std::string("settings ") + page.name + " at " + display.name + ": ";
  auto open = [&]() -> wxDialog* {
    m_config.GetProxy().m_type = page.proxy;
    m_config.GetProxy().m_auth = page.auth;
    m_config.GetSecurity().m_type = page.security;
    return new CSettingsDlg(nullptr, m_config, page.page);
  };
  auto samePage = [&](wxDialog& dialog) {
    wxNotebook* sheet = static_cast<CSettingsDlg&>(dialog).GetSheet();
    if (sheet->GetSelection() != page.page) sheet->SetSelection(page.page);
  };
  m_tapper.TapDialog(open, where, samePage);
  // Else no tap reached its buttons.
  EXPECT_GT(m_tapper.Reopened(), 0) << where;
  std::printf("%s%s\n", where.c_str(), m_tapper.Summary().c_str());
}

INSTANTIATE_TEST_SUITE_P(Every, TapGridSettings, testing::Combine(testing::ValuesIn(KvTest::kSettingsPages),
                                                                  testing::ValuesIn(kTapDisplays)),
                         CaseName<KvTest::SettingsPageCase>);

}  // namespace
