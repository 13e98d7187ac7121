/*
 * Helpers for window tests that pump wx events, send input to windows and save screenshots. Nearly
 * every wait is built on PumpUntil, which yields to wx's event loop until a condition holds or a
 * deadline passes. Input is built as wx events and handed straight to the target window, not sent
 * through the pointer. Screenshots first wait until the window is laid out and repainted, then
 * copy its pixels into a bitmap that is written as a PNG.
 */
#include "tests/support/wx/WxTestSupport.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

namespace KvTest {

// The condition is checked before each yield and once more after the deadline. With a timeout of 0
// there is still one check, one yield and a final check.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The events are pumped at least once after the deadline is set: a thread
  // held off the processor past a short deadline still sees what was pending.
  for (;;) {
    if (condition()) return true;
    wxTheApp->Yield(true);
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void PumpFor(int milliseconds) {
  // The condition never holds, so this always pumps for the whole time and ignores the result.
  PumpUntil([] { return false; }, milliseconds);
}

bool PumpUntilQueueHasRun(int timeoutMs) {
  // Shared ownership because the queued call may run after a time-out has already returned from
  // this function. The lambda keeps the flag alive by its own copy.
  auto ran = std::make_shared<bool>(false);
  wxTheApp->CallAfter([ran] { *ran = true; });
  int idlePasses = 0;
  // Passes are counted only after the queued call has run. Skip lets other idle handlers still get
  // the event.
  auto count = [&](wxIdleEvent& event) {
    if (*ran) ++idlePasses;
    event.Skip();
  };
  wxTheApp->Bind(wxEVT_IDLE, count);
  const bool done = PumpUntil([&] { return idlePasses >= 2; }, timeoutMs);
  // The handler refers to locals of this frame, so it must be unbound before returning.
  wxTheApp->Unbind(wxEVT_IDLE, count);
  return done;
}

bool PumpUntilRepainted(wxWindow& window) {
  bool painted = false;
  // Skip lets the window's own paint handler still draw.
  auto note = [&painted](wxPaintEvent& event) {
    painted = true;
    event.Skip();
  };
  // Bound before Refresh, so a paint that arrives during the first yield is still seen.
  window.Bind(wxEVT_PAINT, note);
  window.Refresh();
  const bool done = PumpUntil([&] { return painted; });
  window.Unbind(wxEVT_PAINT, note);
  return done;
}

bool MovePointerTo(wxUIActionSimulator& user, const wxPoint& screenPoint) {
  user.MouseMove(screenPoint);
  return PumpUntil([&] { return wxGetMouseState().GetPosition() == screenPoint; });
}

int RunModal(wxDialog& dialog, const std::function<void()>& inside, int timeoutMs) {
  // Both timers fire from inside the loop that ShowModal runs. They live only for this call.
  wxTimer start;
  wxTimer safety;
  start.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    inside();
    // A script stopped by a fatal failure ends the dialog at once: the
    // safety time-out would only add its wait to the failure.
    if (testing::Test::HasFatalFailure() && dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
  });
  safety.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    // A dialog the script already ended needs nothing more.
    if (!dialog.IsModal()) return;
    ADD_FAILURE() << "modal dialog still open after " << timeoutMs << " ms";
    dialog.EndModal(wxID_CANCEL);
  });
  start.StartOnce(50);
  safety.StartOnce(timeoutMs);
  return dialog.ShowModal();
}

void PressButton(wxWindow& window, int id) {
  wxWindow* button = window.FindWindow(id);
  // On failure, ASSERT returns from this function, so no event is sent.
  ASSERT_NE(button, nullptr) << "no button " << id;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->ProcessWindowEvent(click);
}

int ScrollX(const wxGrid& grid) {
  int x = 0;
  int y = 0;
  // The unscrolled position of the view's origin is how far it is scrolled.
  grid.CalcUnscrolledPosition(0, 0, &x, &y);
  return x;
}

void ClickCell(wxGrid& grid, int row, int col, int modifiers) {
  const wxRect rect = grid.CellToRect(row, col);
  int x = 0;
  int y = 0;
  // Cell centre converted to grid-window coordinates. For a cell at x 200 with width 100 and a
  // scroll of 150, the event's x is 250 - 150 = 100.
  grid.CalcScrolledPosition(rect.x + rect.width / 2, rect.y + rect.height / 2, &x, &y);
  for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, y));
    // Only the down event reports the button as held.
    event.SetLeftDown(type == wxEVT_LEFT_DOWN);
    event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
    event.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
    event.SetEventObject(grid.GetGridWindow());
    grid.GetGridWindow()->ProcessWindowEvent(event);
  }
}

void PressKey(wxWindow& window, int code) {
  wxKeyEvent event(wxEVT_KEY_DOWN);
  event.m_keyCode = code;
  event.SetEventObject(&window);
  window.ProcessWindowEvent(event);
}

namespace {

// Moves the thumb as GTK does before wx reports it, then sends the events.
void MoveAndReport(wxScrollBar& bar, int position, std::initializer_list<wxEventType> types) {
  // The last thumb position. A range of 100 with a thumb of 10 gives 90. A thumb larger than the
  // range gives 0.
  const int last = std::max(0, bar.GetRange() - bar.GetThumbSize());
  // A LINEUP at 0 asks for -1 and lands on 0. BOTTOM asks for the range and lands on the last
  // position.
  position = std::clamp(position, 0, last);
  bar.SetThumbPosition(position);
  const int orientation = bar.IsVertical() ? wxVERTICAL : wxHORIZONTAL;
  for (wxEventType type : types) {
    wxScrollEvent event(type, bar.GetId(), position, orientation);
    event.SetEventObject(&bar);
    bar.HandleWindowEvent(event);
  }
}

}  // namespace

void SendScroll(wxScrollBar& bar, wxEventType type, int thumb) {
  const int current = bar.GetThumbPosition();
  int position = thumb;
  // Line, page and end requests work from the current thumb. Any other type goes to `thumb`.
  if (type == wxEVT_SCROLL_LINEUP) position = current - 1;
  else if (type == wxEVT_SCROLL_LINEDOWN) position = current + 1;
  else if (type == wxEVT_SCROLL_PAGEUP) position = current - bar.GetPageSize();
  else if (type == wxEVT_SCROLL_PAGEDOWN) position = current + bar.GetPageSize();
  else if (type == wxEVT_SCROLL_TOP) position = 0;
  else if (type == wxEVT_SCROLL_BOTTOM) position = bar.GetRange();
  // A drag in progress reports no change yet.
  if (type == wxEVT_SCROLL_THUMBTRACK) MoveAndReport(bar, position, {type});
  else MoveAndReport(bar, position, {type, wxEVT_SCROLL_CHANGED});
}

void SendWheelScroll(wxScrollBar& bar, int thumb) {
  MoveAndReport(bar, thumb, {wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_CHANGED});
}

bool AllSelected(const wxTextEntry& field) {
  long from = -1;
  long to = -1;
  field.GetSelection(&from, &to);
  // True only when the selection runs from the first position to the last.
  return from == 0 && to == field.GetLastPosition();
}

void DestroyAllTopLevels() {
  // Destroy only schedules deletion. wx removes each window from the list later, so the pumping
  // waits for the list to empty.
  for (wxWindow* window : wxTopLevelWindows) window->Destroy();
  PumpUntil([] { return wxTopLevelWindows.empty(); }, 5000);
}

bool DestroyTopLevel(wxWindow* window) {
  window->Destroy();
  return PumpUntil([window] { return wxTopLevelWindows.Find(window) == nullptr; });
}

namespace {

void SaveBitmap(const wxBitmap& bitmap, const std::string& name) {
  const std::filesystem::path folder = KV_SCREENSHOT_DIR;
  std::error_code error;
  // The error code keeps a failure here from throwing. A folder that cannot be made shows up as
  // the failed save below.
  std::filesystem::create_directories(folder, error);
  const std::string path = (folder / (name + ".png")).string();
  EXPECT_TRUE(bitmap.ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
}

}  // namespace

COLORREF PixelAt(const wxImage& image, int x, int y) {
  // Red ends up in the low byte.
  return RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

namespace {

// Waits until the screen shows the window as it now is: laid out by GTK and
// painted since.
void AwaitPicture(wxWindow& window, const std::string& name) {
  // The top-level parent is used because layout is checked from the top-level window down.
  wxWindow* top = wxGetTopLevelParent(&window);
  if (top != nullptr) {
    EXPECT_TRUE(PumpUntilLaidOut(*top)) << name << ": the window is never laid out";
  }
  // A hidden or empty window would never be painted, so the wait for a repaint is skipped.
  if (window.IsShownOnScreen() && window.GetClientSize().x > 0 && window.GetClientSize().y > 0) {
    EXPECT_TRUE(PumpUntilRepainted(window)) << name << ": the window is never painted";
  }
}

}  // namespace

void SaveScreenshot(wxWindow* window, const std::string& name) {
  AwaitPicture(*window, name);
  const wxSize size = window->GetClientSize();
  if (size.x <= 0 || size.y <= 0) return;
  wxBitmap bitmap(size);
  {
    wxClientDC client(window);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
  }
  SaveBitmap(bitmap, name);
}

void SaveBitmapScreenshot(const wxBitmap& bitmap, const std::string& name) { SaveBitmap(bitmap, name); }

std::wstring GridText(const wxGrid& grid) {
  std::wstring text;
  for (int row = 0; row < grid.GetNumberRows(); ++row)
    for (int col = 0; col < grid.GetNumberCols(); ++col) text += grid.GetCellValue(row, col).ToStdWstring() + L"|";
  return text;
}

void SaveScreenScreenshot(wxWindow* window, const std::string& name) {
  AwaitPicture(*window, name);
  const wxRect rect = window->GetScreenRect();
  if (rect.IsEmpty()) return;
  wxBitmap bitmap(rect.GetSize());
  {
    wxScreenDC screen;
    wxMemoryDC memory(bitmap);
    // The copy starts at the window's place on the screen, so whatever covers the window is
    // captured too.
    memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
  }
  SaveBitmap(bitmap, name);
}

}  // namespace KvTest
