// Real taps on a grid of points over each of the program's views on its main
// frame, against the trading server, at a phone's and the small handheld's
// size: rows, headers, the caption bar and its x, the order book's and the
// chart's blank places. The program lives through every tap; a view a tap
// closed is opened again for the next point.

#include <cstdio>
#include <string>
#include <tuple>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/display.h>

#include "app/forms/ScrollingForm.h"
#include "app/frame/MainFrame.h"
#include "app/orders/OrderEntryView.h"
#include "app/res/Resource.h"
#include "program/TerminalViews.h"
#include "tests/app/frame/FrameFixture.h"
#include "tests/app/wx/DisplayFit.h"
#include "tests/app/wx/ScrollPaths.h"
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
  ASSERT_TRUE(StartConnected()) << where;
  CMainFrame* frame = m_app.GetMainFrame();

  KvTest::CPickerScript picker;
  // The view is the active one before each tap: opened again when a tap
  // closed it.
  int opened = 0;
  auto reopen = [&] {
    if (ShowView(view.command)) ++opened;
  };
  reopen();
  ASSERT_NE(Manager().FindByCommand(view.command), nullptr) << where;
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*frame)) << where << "the view is never laid out";
  KvTest::CTapper tapper;
  wxWindow* area = frame->GetChildView();
  tapper.TapArea(KvTest::ScreenClientRect(*area), reopen);
  EXPECT_GT(tapper.Taps(), 0) << where;
  std::printf("%s%s, the view opened %d times\n", where.c_str(), tapper.Summary().c_str(), opened);
  KvTest::SaveScreenshot(area, std::string("tap_view_") + view.name + "_" + display.name);
  Stop();
}

INSTANTIATE_TEST_SUITE_P(Every, TapGridViews, testing::Combine(testing::ValuesIn(kViews),
                                                               testing::ValuesIn(kTapDisplays)),
                         CaseName);

// The small handheld's screen is the lower left corner of the real one, so
// that the frame's bottom edge is the screen's: a drop list brought into view
// there has no room below it. GTK's drop menu that lays its chosen item over
// the control slid up and squeezed itself to less than its scroll arrows, a
// window of negative height, and pixman complained on the standard error
// (which, like any GTK warning, fails the test that caused it). Each list
// opens whole on the screen, beside its control.
TEST_F(ProgramViews, TheOrderFormsDropListsOpenWholeAtTheScreensBottomEdge) {
  const wxRect screen = wxDisplay(0u).GetGeometry();
  KvTest::CStandInDisplay standIn(wxRect(screen.x, screen.GetBottom() + 1 - 320, 240, 320));
  ASSERT_TRUE(StartConnected());
  CMainFrame* frame = m_app.GetMainFrame();
  ASSERT_EQ(frame->GetScreenRect().GetBottom(), screen.GetBottom());
  ShowView(ID_NEW_ORDER);
  auto* view = dynamic_cast<COrderEntryView*>(Manager().FindByCommand(ID_NEW_ORDER));
  ASSERT_NE(view, nullptr) << "the order form did not open";
  ASSERT_TRUE(KvTest::PumpUntil([&] { return Manager().GetActiveView() == view; })) << "the order form is not active";
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*frame)) << "the order form is never laid out";
  CScrollingForm& form = *view->GetWindow();
  KvTest::CScrollPaths paths(form, form, "order form at the screen's bottom: ");
  paths.OpenEachDropList();
  EXPECT_GT(paths.Tapper().Dropped().size(), 0u) << "no drop list was tapped open";
  KvTest::SaveScreenshot(frame, "tap_order_form_bottom_edge");
  Stop();
}
