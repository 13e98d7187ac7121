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
// that the frame's bottom edge is the screen's: a drop list tapped there has
// no room below it. GTK's drop menu that lays its chosen item over the
// control slid up and squeezed itself to less than its scroll arrows, a
// window of negative height, and pixman complained on the standard error
// (which, like any GTK warning, fails the test that caused it).
TEST_F(ProgramViews, TheOrderFormsDropListsOpenWholeAtTheScreensBottomEdge) {
  const wxRect screen = wxDisplay(0u).GetGeometry();
  KvTest::CStandInDisplay standIn(wxRect(screen.x, screen.GetBottom() + 1 - 320, 240, 320));
  ASSERT_TRUE(StartConnected());
  CMainFrame* frame = m_app.GetMainFrame();
  ASSERT_EQ(frame->GetScreenRect().GetBottom(), screen.GetBottom());
  ShowView(ID_NEW_ORDER);
  ASSERT_TRUE(KvTest::PumpUntil([&] {
    const IWorkspaceView* form = Manager().FindByCommand(ID_NEW_ORDER);
    return form != nullptr && Manager().GetActiveView() == form;
  })) << "the order form did not open";

  // A grid 60 pixels apart whose last row lies on the form's lowest drop list.
  KvTest::CTapper tapper;
  const wxRect area = KvTest::ScreenClientRect(*frame->GetChildView());
  for (int y = area.y + 10; y < area.GetBottom(); y += 60)
    for (int x = area.x + 10; x < area.GetRight(); x += 60) {
      ShowView(ID_NEW_ORDER);
      tapper.Tap(wxPoint(x, y));
    }
  EXPECT_FALSE(tapper.Dropped().empty()) << "no tap landed on a drop list";
  // Each list opens whole on the screen, and beside its control where the
  // screen has room for it above or below, not laid over it.
  for (const KvTest::CTapper::DroppedList& list : tapper.Dropped()) {
    const std::string where = "the list of the control at " + std::to_string(list.control.x) + "," +
                              std::to_string(list.control.y) + " " + std::to_string(list.control.width) + "x" +
                              std::to_string(list.control.height);
    ASSERT_EQ(list.popups.size(), 1u) << where << " opened " << list.popups.size() << " popups";
    const wxRect popup = list.popups.front();
    const std::string at = " at " + std::to_string(popup.x) + "," + std::to_string(popup.y) + " " +
                           std::to_string(popup.width) + "x" + std::to_string(popup.height);
    EXPECT_TRUE(!popup.IsEmpty() && screen.Contains(popup)) << where << " is not whole on the screen:" << at;
    const bool roomAbove = popup.height <= list.control.y - screen.y;
    const bool roomBelow = popup.height <= screen.GetBottom() - list.control.GetBottom();
    if (roomAbove || roomBelow) {
      EXPECT_FALSE(popup.Intersects(list.control)) << where << " lies over its control:" << at;
    }
  }
  KvTest::SaveScreenshot(frame, "tap_order_form_bottom_edge");
  Stop();
}
