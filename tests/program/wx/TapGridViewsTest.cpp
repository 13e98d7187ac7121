// Real taps on a grid of points over each of the program's views on its main
// frame, against the trading server, at a phone's and the small handheld's
// size: rows, headers, the caption bar and its x, the order book's and the
// chart's blank places. The program lives through every tap; a view a tap
// closed is opened again for the next point.

#include <cstdio>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "app/frame/MainFrame.h"
#include "app/res/Resource.h"
#include "program/TerminalViews.h"
#include "tests/app/frame/FrameFixture.h"
#include "tests/app/wx/DisplayFit.h"
#include "tests/app/wx/TapGrid.h"
#include "tests/peer/SampleMarket.h"
#include "tests/program/wx/PickerScript.h"
#include "tests/program/wx/ProgramViewsFixture.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

struct ViewCase {
  const char* name;
  int command;
};
const ViewCase kViews[] = {{"quotes", ID_QUOTES},         {"portfolio", ID_PORTFOLIO},
                           {"orders", ID_ORDERS},         {"trades", ID_TRADES},
                           {"stoplosses", ID_STOPLOSSES}, {"takeprofits", ID_TAKEPROFITS},
                           {"margin", ID_MARGIN},         {"orderbook", ID_ORDERBOOK},
                           {"chart", ID_CHART},           {"order_form", ID_NEW_ORDER}};
const KvTest::DisplayCase kTapDisplays[] = {KvTest::kDisplays[0], KvTest::kDisplays[3]};

class TapGridViews : public ProgramViews,
                     public testing::WithParamInterface<std::tuple<ViewCase, KvTest::DisplayCase>> {
 protected:
  KvTest::CStandInDisplay m_standIn{std::get<1>(GetParam()).area};
};

std::string CaseName(const testing::TestParamInfo<std::tuple<ViewCase, KvTest::DisplayCase>>& info) {
  const KvTest::DisplayCase& display = std::get<1>(info.param);
  return std::string(std::get<0>(info.param).name) + "_" +
         KvTest::DisplayName(testing::TestParamInfo<KvTest::DisplayCase>(display, info.index));
}

}  // namespace

TEST_P(TapGridViews, TheProgramLivesThroughATapOnEveryPoint) {
  const auto& [view, display] = GetParam();
  const std::string where = std::string(view.name) + " at " + display.name + ": ";
  KvTest::WriteFile(m_directory.File("zid_catalog.xml"), KvTest::SampleCatalogXml());
  RegisterTerminalViews(m_app.GetViews(), m_controller);
  ASSERT_TRUE(m_app.InitInstance());
  CMainFrame* frame = m_app.GetMainFrame();
  ConnectWithEveryInstrument();
  ASSERT_TRUE(Drain([&] { return m_controller.IsDataLoaded(); })) << where;

  KvTest::CPickerScript picker;
  // The view is the active one before each tap: opened again when a tap
  // closed it.
  int opened = 0;
  auto reopen = [&] {
    const IWorkspaceView* shown = Manager().FindByCommand(view.command);
    if (shown != nullptr && Manager().GetActiveView() == shown) return;
    Command(view.command);
    ++opened;
    KvTest::PumpFor(20);
  };
  reopen();
  ASSERT_NE(Manager().FindByCommand(view.command), nullptr) << where;
  KvTest::PumpFor(200);
  KvTest::CTapper tapper;
  wxWindow* area = frame->GetChildView();
  tapper.TapArea(KvTest::ScreenClientRect(*area), reopen);
  EXPECT_GT(tapper.Taps(), 0) << where;
  std::printf("%s%s, the view opened %d times\n", where.c_str(), tapper.Summary().c_str(), opened);
  KvTest::SaveScreenshot(area, std::string("tap_view_") + view.name + "_" + display.name);

  frame->DestroyFrame();
  KvTest::PumpUntil([&] { return m_app.GetMainFrame() == nullptr; });
  m_app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Every, TapGridViews, testing::Combine(testing::ValuesIn(kViews),
                                                               testing::ValuesIn(kTapDisplays)),
                         CaseName);
