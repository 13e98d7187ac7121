#include "tests/support/wx/PointerTap.h"

#include <chrono>
#include <functional>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/utils.h>

#include "tests/support/Timeouts.h"
#include "tests/support/wx/WxTestSupport.h"
// Last: Xlib's macros (None, Bool) clash with the names of other headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace KvTest {

namespace {

// Sees the button's press and release reach a window of ours.
class CButtonWatch : public wxEventFilter {
 public:
  CButtonWatch() { wxEvtHandler::AddFilter(this); }
  ~CButtonWatch() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_LEFT_DOWN || event.GetEventType() == wxEVT_LEFT_DCLICK) pressed = true;
    if (event.GetEventType() == wxEVT_LEFT_UP) released = true;
    return Event_Skip;
  }
  bool pressed = false;
  bool released = false;
};

// A press that GTK keeps to itself (a scroll bar's, a drop list's) reaches no
// window of ours, nor does its release: this long is waited for it before
// the tap goes on.
constexpr int kUnseenMs = 60;

// Waits until the server's pointer is as `done` wants it: the server takes a
// faked input in its own time, and once it shows in the pointer's state the
// events it made came on the connection before that answer.
void WaitForServer(Display* display, const std::function<bool(int x, int y, unsigned buttons)>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHungMs);
  for (;;) {
    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned buttons = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &buttons);
    if (done(x, y, buttons) || std::chrono::steady_clock::now() >= deadline) return;
    wxMilliSleep(1);
  }
}

}  // namespace

void PointerTap(const wxPoint& screenPoint) {
  // GTK's own connection: its events come back on it in order.
  auto* display = static_cast<Display*>(wxGetDisplay());
  if (display == nullptr) return;
  CButtonWatch watch;
  XTestFakeMotionEvent(display, -1, screenPoint.x, screenPoint.y, CurrentTime);
  WaitForServer(display, [&](int x, int y, unsigned) { return x == screenPoint.x && y == screenPoint.y; });
  wxTheApp->Yield(true);
  XTestFakeButtonEvent(display, Button1, True, CurrentTime);
  WaitForServer(display, [](int, int, unsigned buttons) { return (buttons & Button1Mask) != 0; });
  const bool seen = PumpUntil([&] { return watch.pressed; }, kUnseenMs);
  XTestFakeButtonEvent(display, Button1, False, CurrentTime);
  WaitForServer(display, [](int, int, unsigned buttons) { return (buttons & Button1Mask) == 0; });
  PumpUntil([&] { return watch.released; }, seen ? kUnseenMs : 0);
}

void PointerDrag(const wxPoint& from, const wxPoint& to) {
  auto* display = static_cast<Display*>(wxGetDisplay());
  if (display == nullptr) return;
  auto moveTo = [&](const wxPoint& point) {
    XTestFakeMotionEvent(display, -1, point.x, point.y, CurrentTime);
    WaitForServer(display, [&](int x, int y, unsigned) { return x == point.x && y == point.y; });
    wxTheApp->Yield(true);
  };
  moveTo(from);
  XTestFakeButtonEvent(display, Button1, True, CurrentTime);
  WaitForServer(display, [](int, int, unsigned buttons) { return (buttons & Button1Mask) != 0; });
  wxTheApp->Yield(true);
  constexpr int kSteps = 4;
  for (int step = 1; step <= kSteps; ++step)
    moveTo(from + wxPoint((to.x - from.x) * step / kSteps, (to.y - from.y) * step / kSteps));
  XTestFakeButtonEvent(display, Button1, False, CurrentTime);
  WaitForServer(display, [](int, int, unsigned buttons) { return (buttons & Button1Mask) == 0; });
  wxTheApp->Yield(true);
}

}  // namespace KvTest
