// A seeded random walk over the running terminal against the trading server
// whose prices move: real taps, double taps, right taps and held presses at
// random places of the frame and of the open dialog (blank places too), keys
// with and without Shift and Ctrl, and every command of the menu. Modal
// dialogs, context menus and boxes met on the way are walked from inside
// their loops and closed when the walk decides; a terminal closed by the
// walk starts again on its saved workspace. After every step the terminal
// must still run, no wx assertion may have failed, and every list hold at
// most one selected row; a hang or a crash prints the seed and the last steps.
//
// The terminal's frame always lies on the screen it runs on: a small screen's
// whole, or a size picked from those that fit.
//
// The kept seeds (tests/program/walk-seeds.txt) are walks that once found a
// fault, each on the screen size it found it on; a run walks those of the
// size of its own screen. scripts/walk walks fresh seeds: KV_WALK_SEED walks
// that seed instead of the kept ones, KV_WALK_STEPS sets the steps,
// KV_WALK_SECONDS bounds the time of the walk, KV_WALK_VERBOSE=1 prints every
// step.

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <typeinfo>
#include <utility>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/grid.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/scrolbar.h>
#include <wx/uiaction.h>

#include "app/forms/ScrollingForm.h"
#include "app/frame/FrameCommands.h"
#include "app/frame/MainFrame.h"
#include "app/frame/TradingApp.h"
#include "app/res/Menus.h"
#include "app/res/Resource.h"
#include "app/tables/DataListGrid.h"
#include "platform/CodePage1251.h"
#include "platform/MessageBox.h"
#include "platform/Utf8.h"
#include "platform/wx/DisplayArea.h"
#include "platform/wx/ModalDialogStack.h"
#include "platform/wx/WxIds.h"
#include "platform/wx/WxWindows.h"
#include "program/TerminalViews.h"
#include "tests/controller/PointAtServer.h"
#include "tests/peer/SampleCatalog.h"
#include "tests/peer/SampleMarket.h"
#include "tests/peer/TradingServer.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempModuleDirectory.h"
#include "tests/support/Timeouts.h"
#include "tests/support/wx/InputAnchor.h"
#include "tests/support/wx/LibraryWarnings.h"
#include "tests/support/wx/WindowManager.h"
#include "tests/support/wx/WxTestSupport.h"

// The sanitizers' runtime, when linked: told what to do before it ends the process.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

using Clock = std::chrono::steady_clock;

// Steps of each kept seed in the test run.
constexpr int kKeptSteps = 150;
// Between one step and the next, for what it started to land.
constexpr int kPaceMs = 25;
// A held press opens the context menu once held this long.
constexpr int kHeldMs = CDataListGrid::kHoldMs + 200;
// The walk's timer stands still this long only when the terminal has hung.
constexpr int kHungMs = 60000;
// Closing what the walk left open takes this long at most.
constexpr int kFinishMs = 30000;

// Where the walk is, for the watchdog and the sanitizers' last words: the
// seed, the step and what the last steps did.
class CWalkTrace {
 public:
  // Verbose, every step is printed as it is taken. `screen` is what walks
  // the seed again where it was walked: its size, and the window manager's.
  void Start(uint32_t seed, int steps, bool verbose, const std::string& screen) {
    std::lock_guard lock(m_mutex);
    m_verbose = verbose;
    m_seed = seed;
    m_screen = screen;
    m_steps = steps;
    m_step = 0;
    m_recent = {};
    m_next = 0;
  }
  void Step(int step, const std::string& what) {
    std::lock_guard lock(m_mutex);
    if (m_verbose) std::printf("%d %s\n", step, what.c_str());
    m_step = step;
    m_recent[m_next++ % m_recent.size()] = std::to_string(step) + " " + what;
  }
  void Note(const std::string& what) {
    std::lock_guard lock(m_mutex);
    m_recent[m_next++ % m_recent.size()] = "  " + what;
  }
  uint32_t Seed() const { return m_seed; }
  // The seed and step, how to walk them again, and the last steps.
  std::string Where() const {
    std::lock_guard lock(m_mutex);
    return WhereLocked();
  }
  // From the sanitizers' callback, which may run while the walk holds the lock.
  std::string WhereUnlocked() const { return WhereLocked(); }

 private:
  std::string WhereLocked() const {
    std::ostringstream text;
    text << "walk seed " << m_seed << " step " << m_step << "; walk it again: scripts/walk 0 " << m_seed << " "
         << m_screen << " (or KV_WALK_SEED=" << m_seed << " KV_WALK_STEPS=" << m_steps
         << " tests_program_walk)\nlast steps:\n";
    for (size_t i = 0; i < m_recent.size(); ++i) {
      const std::string& line = m_recent[(m_next + i) % m_recent.size()];
      if (!line.empty()) text << "  " << line << "\n";
    }
    return text.str();
  }

  mutable std::mutex m_mutex;
  uint32_t m_seed = 0;
  std::string m_screen;
  int m_steps = 0;
  int m_step = 0;
  bool m_verbose = false;
  std::array<std::string, 24> m_recent;
  size_t m_next = 0;
};

CWalkTrace g_trace;

// A wx assertion is a fault of the step that caused it; the walk stops there.
// A loop that asserts over and over is reported a few times, not flooded.
// The walk's fault is the first of them, or of wx's complaints (below).
wxAssertHandler_t g_previousAssert = nullptr;
std::string g_wxFault;
int g_assertions = 0;

void RecordAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                     const wxString& message) {
  if (g_wxFault.empty())
    g_wxFault = "wx assertion in " + function.utf8_string() + ": " + condition.utf8_string() + " " +
                  message.utf8_string();
  if (++g_assertions <= 5 && g_previousAssert != nullptr) g_previousAssert(file, line, function, condition, message);
}

// wx's word for a point asked of a window that is not on the screen yet: a
// tap aimed there lands nowhere it meant. Like an assertion, it stops the walk.
constexpr char kNotOnScreen[] = "cannot work when toplevel window is not shown";

// Passes wx's log on as before, and keeps its complaint about a window not on
// the screen as the walk's fault.
class CWalkLog : public wxLog {
 public:
  CWalkLog() : m_previous(wxLog::SetActiveTarget(this)) {}
  ~CWalkLog() override { wxLog::SetActiveTarget(m_previous); }

 protected:
  void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override {
    if (g_wxFault.empty() && message.Contains(kNotOnScreen)) g_wxFault = "wx: " + message.utf8_string();
    if (m_previous != nullptr) m_previous->LogRecord(level, message, info);
  }

 private:
  wxLog* m_previous;
};

void PrintWhereOnDeath() {
  const std::string where = g_trace.WhereUnlocked();
  std::fprintf(stderr, "\nthe terminal died on the %s", where.c_str());
  std::fflush(stderr);
}

// Ends the process with the seed and step when the walk's timer stops
// ticking: the terminal hangs in something no event reaches.
class CWatchdog {
 public:
  CWatchdog() : m_thread([this] { Watch(); }) {}
  ~CWatchdog() {
    {
      std::lock_guard lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }
  void Alive() { m_last.store(Clock::now().time_since_epoch().count()); }

 private:
  void Watch() {
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_stop; })) {
      const Clock::time_point last{Clock::duration(m_last.load())};
      if (Clock::now() - last < std::chrono::milliseconds(kHungMs)) continue;
      const std::string where = g_trace.Where();
      std::fprintf(stderr, "\nthe terminal hung for %d ms on the %s", kHungMs, where.c_str());
      std::fflush(stderr);
      _exit(3);
    }
  }

  std::atomic<Clock::rep> m_last{Clock::now().time_since_epoch().count()};
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stop = false;
  std::thread m_thread;
};

// The boxes of the walk: each answered with one of its buttons, at random.
// The question before closing is mostly answered No: a Yes ends the terminal,
// which the walk then starts again on the workspace it saved.
class CWalkBoxes : public Platform::IMessageBoxes {
 public:
  explicit CWalkBoxes(std::mt19937& random) : m_random(random), m_previous(Platform::SetMessageBoxes(this)) {}
  ~CWalkBoxes() override { Platform::SetMessageBoxes(m_previous); }

  int Show(HWND, const std::wstring& text, const std::wstring&, UINT style) override {
    ++m_shown;
    g_trace.Note("box \"" + Platform::WideToUtf8(text) + "\"");
    if (text == CFrameCommands::kCloseQuestion) {
      m_closed = Pick({IDYES, IDNO, IDNO, IDNO}) == IDYES;
      return m_closed ? IDYES : IDNO;
    }
    if (text == CFrameCommands::kMinimiseQuestion) return IDNO;
    switch (style & MB_TYPEMASK) {
      case MB_OKCANCEL: return Pick({IDOK, IDCANCEL});
      case MB_YESNO: return Pick({IDYES, IDNO});
      case MB_YESNOCANCEL: return Pick({IDYES, IDNO, IDCANCEL});
      default: return IDOK;
    }
  }
  int Shown() const { return m_shown; }
  // True once after the question before closing was answered Yes.
  bool TakeClosed() { return std::exchange(m_closed, false); }

 private:
  int Pick(std::initializer_list<int> answers) {
    std::uniform_int_distribution<size_t> pick(0, answers.size() - 1);
    return answers.begin()[pick(m_random)];
  }

  std::mt19937& m_random;
  Platform::IMessageBoxes* m_previous;
  int m_shown = 0;
  bool m_closed = false;
};

// The modal dialogs the walk met, by kind.
class CDialogsMet : public wxModalDialogHook {
 public:
  CDialogsMet() { Register(); }
  ~CDialogsMet() override { Unregister(); }
  int Enter(wxDialog* dialog) override {
    ++m_met[typeid(*dialog).name()];
    g_trace.Note(std::string("dialog ") + typeid(*dialog).name() + " opens");
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    g_trace.Note(std::string("dialog ") + typeid(*dialog).name() + " ends with " +
                 std::to_string(dialog->GetReturnCode()));
  }
  const std::map<std::string, int>& Met() const { return m_met; }

 private:
  std::map<std::string, int> m_met;
};

// One start of the program in the walk's directory, pointed at the server
// with every instrument of the sample market in its quotes. The frame has
// `size` at the top left corner of the screen, or where the program places
// it when `size` is wxDefaultSize.
class CWalkTerminal {
 public:
  CWalkTerminal(KvTest::CTradingServer& server, const wxSize& size) {
    RegisterTerminalViews(m_app.GetViews(), m_controller);
    m_started = m_app.InitInstance();
    if (!m_started) return;
    if (size != wxDefaultSize) Frame()->SetSize(wxRect(Platform::GetDisplayArea(Frame()).GetPosition(), size));
    Frame()->SetProgressPeriod(20);
    KvTest::PointAt(m_controller, server);
    CInstrumentMap& instruments = *m_controller.GetInstrumentsConfig();
    for (const KvTest::SampleInstrument& instrument : KvTest::GetSampleMarket().instruments)
      instruments[Platform::Cp1251ToWide(instrument.market)][Platform::Cp1251ToWide(instrument.code)] =
          Platform::Cp1251ToWide(instrument.name);
  }
  ~CWalkTerminal() {
    if (Frame() != nullptr) {
      Frame()->DestroyFrame();
      KvTest::PumpUntil([&] { return Frame() == nullptr; }, KvTest::kHungMs);
    }
    m_app.ExitInstance();
  }

  bool Started() const { return m_started; }
  CAppController& Controller() { return m_controller; }
  CMainFrame* Frame() const { return m_app.GetMainFrame(); }

 private:
  CAppController m_controller;
  CTradingApp m_app{m_controller};
  bool m_started = false;
};

struct WalkKey {
  int code;
  const char* name;
};

// The keys of the walk; each may come with Shift, Ctrl or both.
const WalkKey kKeys[] = {
    {WXK_UP, "Up"},         {WXK_DOWN, "Down"},         {WXK_LEFT, "Left"},       {WXK_RIGHT, "Right"},
    {WXK_HOME, "Home"},     {WXK_END, "End"},           {WXK_PAGEUP, "PageUp"},   {WXK_PAGEDOWN, "PageDown"},
    {WXK_TAB, "Tab"},       {WXK_RETURN, "Enter"},      {WXK_SPACE, "Space"},     {WXK_ESCAPE, "Escape"},
    {WXK_WINDOWS_MENU, "Menu"}, {WXK_F10, "F10"},       {WXK_BACK, "Backspace"},  {WXK_DELETE, "Delete"},
    {'1', "1"},             {'5', "5"},                 {'0', "0"},               {'.', "."},
    {'-', "-"},             {'a', "a"},                 {'n', "n"},               {'s', "s"},
    {'x', "x"},             {'c', "c"},                 {'v', "v"},               {'z', "z"},
};

// Every command of the menu bar.
std::vector<int> MenuCommands() {
  std::vector<int> commands;
  for (const CMenuPopup& popup : MainMenu())
    for (const CMenuItem& item : popup.items)
      if (item.id != 0) commands.push_back(item.id);
  return commands;
}

std::string Name(const wxWindow& window) {
  std::string text = typeid(window).name();
  const wxString label = window.GetLabel();
  if (!label.empty()) text += " \"" + label.utf8_string() + "\"";
  return text;
}

// The rows a list shows selected.
size_t SelectedRows(const wxGrid& grid) {
  std::set<int> rows;
  for (const wxGridBlockCoords& block : grid.GetSelectedBlocks())
    for (int row = block.GetTopRow(); row <= block.GetBottomRow() && rows.size() < 3; ++row) rows.insert(row);
  for (int row : grid.GetSelectedRows()) rows.insert(row);
  return rows.size();
}

// The windows under `window` that are shown on screen, itself included.
void ShownWindows(wxWindow* window, std::vector<wxWindow*>& found) {
  if (!window->IsShownOnScreen()) return;
  found.push_back(window);
  for (wxWindow* child : window->GetChildren())
    if (!child->IsTopLevel()) ShownWindows(child, found);
}

// The taps that reach a small screen's scroll paths, by kind: a control shown
// only in part at a scrolling form's viewport's edge, a scroll bar's track
// beside its thumb, its thumb dragged, a drop list near the screen's edge.
enum ScrollPath { kEdgeControl, kTrack, kThumbDrag, kEdgeDropList, kScrollPaths };
const char* const kScrollPathNames[kScrollPaths] = {"edge controls", "track taps", "thumb drags", "edge drop lists"};
using ScrollPathCounts = std::array<int, kScrollPaths>;
// The share of the left taps, in percent, that go to a scroll path when the
// window shows one: found at random, they were never reached.
constexpr int kScrollPathShare = 40;

// A place a tap can land on: the window it was found on and the part of it.
struct Spot {
  wxWindow* window;
  wxRect part;
};

// A scroll bar whose thumb can move: its track on the screen and where the
// thumb lies along it, in pixels from the track's start.
struct BarPlace {
  std::string name;
  wxRect track;
  bool vertical;
  int thumbStart;
  int thumbLength;
  int Length() const { return vertical ? track.height : track.width; }
  // The point `along` pixels down or across the track, on its middle line.
  wxPoint At(int along) const {
    return vertical ? wxPoint(track.x + track.width / 2, track.y + along)
                    : wxPoint(track.x + along, track.y + track.height / 2);
  }
};

void AddBar(const std::string& name, const wxRect& track, bool vertical, int position, int thumb, int range,
            std::vector<BarPlace>& bars) {
  if (thumb <= 0 || range <= thumb || track.width <= 0 || track.height <= 0) return;
  const long long length = vertical ? track.height : track.width;
  bars.push_back({name, track, vertical, static_cast<int>(length * position / range),
                  std::max(1, static_cast<int>(length * thumb / range))});
}

// The scroll bars of the window: a scroll bar control, or the bars a
// scrolled window (a list) shows beside its client area.
void FindBars(wxWindow& window, std::vector<BarPlace>& bars) {
  if (auto* bar = dynamic_cast<wxScrollBar*>(&window)) {
    if (bar->IsEnabled())
      AddBar(Name(*bar), bar->GetScreenRect(), bar->IsVertical(), bar->GetThumbPosition(), bar->GetThumbSize(),
             bar->GetRange(), bars);
    return;
  }
  const wxRect whole = window.GetScreenRect();
  const wxRect client(window.ClientToScreen(wxPoint(0, 0)), window.GetClientSize());
  if (window.HasScrollbar(wxVERTICAL) && whole.GetRight() > client.GetRight())
    AddBar(Name(window) + " vertical",
           wxRect(client.GetRight() + 1, client.y, whole.GetRight() - client.GetRight(), client.height), true, window.GetScrollPos(wxVERTICAL), window.GetScrollThumb(wxVERTICAL), window.GetScrollRange(wxVERTICAL),
           bars);
  if (window.HasScrollbar(wxHORIZONTAL) && whole.GetBottom() > client.GetBottom())
    AddBar(Name(window) + " horizontal",
           wxRect(client.x, client.GetBottom() + 1, client.width, whole.GetBottom() - client.GetBottom()), false,
           window.GetScrollPos(wxHORIZONTAL), window.GetScrollThumb(wxHORIZONTAL),
           window.GetScrollRange(wxHORIZONTAL), bars);
}

// The controls of the scrolling forms that their viewport shows only in
// part: the part shown, as far as it lies on the screen.
void FindEdgeControls(const std::vector<wxWindow*>& windows, const wxRect& screen, std::vector<Spot>& spots) {
  for (wxWindow* window : windows) {
    auto* form = dynamic_cast<CScrollingForm*>(window);
    if (form == nullptr) continue;
    const wxRect viewport = form->GetViewport()->GetScreenRect();
    for (wxWindow* control : form->GetControls()) {
      if (!control->IsShownOnScreen()) continue;
      const wxRect whole = control->GetScreenRect();
      const wxRect shown = whole.Intersect(viewport);
      if (shown.IsEmpty() || shown == whole) continue;
      const wxRect part = shown.Intersect(screen);
      if (!part.IsEmpty()) spots.push_back({control, part});
    }
  }
}

// The drop lists that lie near the screen's top or bottom edge, where the
// list they open has the least room.
void FindEdgeDropLists(const std::vector<wxWindow*>& windows, const wxRect& screen, std::vector<Spot>& spots) {
  const int near = screen.height / 5;
  for (wxWindow* window : windows) {
    auto* list = dynamic_cast<wxChoice*>(window);
    if (list == nullptr || !list->IsEnabled()) continue;
    const wxRect part = list->GetScreenRect().Intersect(screen);
    if (part.IsEmpty()) continue;
    if (part.y <= screen.y + near || part.GetBottom() >= screen.GetBottom() - near) spots.push_back({list, part});
  }
}

class CWalk {
 public:
  CWalk(uint32_t seed, int steps, Clock::time_point deadline)
      : m_plan(seed), m_place(seed ^ 0x9E3779B9u), m_boxes(m_place), m_steps(steps), m_deadline(deadline) {
    KvTest::TradingServerOptions options;
    options.seed = seed;
    m_server = std::make_unique<KvTest::CTradingServer>(options);
    KvTest::WriteFile(m_directory.File("zid_catalog.xml"), KvTest::SampleCatalogXml());
  }

  const ScrollPathCounts& ScrollPathsReached() const { return m_scrollPaths; }

  // Starts the terminal, connects it and walks; empty when nothing was found.
  std::string Walk(CWatchdog& watchdog) {
    m_watchdog = &watchdog;
    m_watchdog->Alive();
    m_size = PickFrameSize();
    m_terminal = std::make_unique<CWalkTerminal>(*m_server, m_size);
    if (!m_terminal->Started()) return "the terminal did not start";
    CMainFrame* frame = m_terminal->Frame();
    WatchMenus(*frame);
    KvTest::PumpUntil([&] { return frame->IsShownOnScreen(); }, KvTest::kHungMs);
    // The lists have rows from the start: the quotes view connected.
    Command(ID_QUOTES);
    Command(ID_FILE_CONNECT);
    KvTest::PumpUntil([&] { return m_terminal->Controller().IsDataLoaded(); }, KvTest::kHungMs);

    for (wxTimer& timer : m_timers) {
      timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTick(); });
      timer.Start(5);
    }
    KvTest::PumpUntil([&] { return m_finished; }, INT_MAX);
    for (wxTimer& timer : m_timers) timer.Stop();
    std::printf("walk seed %u: %d steps, %d starts, %d boxes, dialogs:", g_trace.Seed(), m_step, m_starts,
                m_boxes.Shown());
    for (const auto& [kind, count] : m_dialogs.Met()) std::printf(" %s x%d", kind.c_str(), count);
    std::printf(", scroll paths:");
    for (int path = 0; path < kScrollPaths; ++path) std::printf(" %s x%d", kScrollPathNames[path], m_scrollPaths[path]);
    std::printf("\n");
    std::fflush(stdout);
    const std::string fault = m_fault;
    m_terminal.reset();
    KvTest::DestroyAllTopLevels();
    return fault;
  }

 private:
  // Where a tap lands and what the terminal's state decides.
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_place); }
  bool Chance(int percent) { return Uniform(0, 99) < percent; }

  // The frame's size: the program's own placement, or one of a handheld's
  // and a small desktop's that fits the screen whole.
  wxSize PickFrameSize() {
    const wxRect area = Platform::GetDisplayArea(nullptr);
    std::vector<wxSize> sizes{wxDefaultSize};
    for (const wxSize& size : {wxSize(240, 320), wxSize(320, 240), wxSize(480, 400), wxSize(640, 480)})
      if (size.x <= area.width && size.y <= area.height) sizes.push_back(size);
    return sizes[static_cast<size_t>(Uniform(0, static_cast<int>(sizes.size()) - 1))];
  }

  void Command(int id) {
    wxCommandEvent event(wxEVT_MENU, Platform::ToWxId(id));
    m_terminal->Frame()->ProcessWindowEvent(event);
  }

  void WatchMenus(CMainFrame& frame) {
    m_menusOpen = 0;
    frame.Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
      event.Skip();
      ++m_menusOpen;
      g_trace.Note("menu opens");
    });
    frame.Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& event) {
      event.Skip();
      m_menusOpen = std::max(0, m_menusOpen - 1);
    });
    frame.Raise();
  }

  // Once the window that was told to close has gone, the terminal starts
  // again in the same directory and connects.
  bool Restart(Clock::time_point now) {
    if (m_closedAt == Clock::time_point{}) m_closedAt = now;
    if (m_terminal->Frame() != nullptr) {
      if (now - m_closedAt > std::chrono::milliseconds(KvTest::kHungMs)) Fail("the closed terminal's window stays");
      return m_fault.empty();
    }
    m_closedAt = {};
    m_closing = false;
    g_trace.Step(m_step, "the terminal starts again");
    m_terminal.reset();
    m_terminal = std::make_unique<CWalkTerminal>(*m_server, m_size);
    ++m_starts;
    if (!m_terminal->Started()) {
      Fail("the terminal did not start again");
      return false;
    }
    WatchMenus(*m_terminal->Frame());
    wxQueueEvent(m_terminal->Frame(), new wxCommandEvent(wxEVT_MENU, Platform::ToWxId(ID_FILE_CONNECT)));
    return true;
  }

  static const std::vector<wxDialog*>& Dialogs() { return Platform::CModalDialogStack::Get()->Dialogs(); }
  // A context menu or a menu of the bar is open: its own loop runs.
  bool MenuOpen() const { return m_popups > 0 || m_menusOpen > 0; }

  // Simulated input pumps events before it returns, so that a dialog it
  // opens may run its loop inside the tick that sent it, where that tick's
  // timer is silent: the walk ticks on the others. Past a few ticks held
  // so, the innermost dialog is ended without input.
  void OnTick() {
    m_watchdog->Alive();
    const Clock::time_point now = Clock::now();
    if (m_held + 1 >= static_cast<int>(m_timers.size())) {
      if (!Dialogs().empty() && Dialogs().back()->IsModal()) Dialogs().back()->EndModal(wxID_CANCEL);
      return;
    }
    ++m_held;
    Tick(now);
    --m_held;
  }

  void Tick(Clock::time_point now) {
    if (m_finishing) {
      Finish(now);
      return;
    }
    if (now < m_nextAt) return;
    if (m_holding) {
      m_holding = false;
      g_trace.Note("release");
      m_input.MouseUp();
      m_nextAt = Clock::now() + std::chrono::milliseconds(kPaceMs);
      return;
    }
    if (!g_wxFault.empty()) {
      Fail(g_wxFault);
      StartFinishing();
      return;
    }
    // A library's complaint (GTK's, GLib's, or pixman's, which goes straight
    // to the standard error and is looked for here) failed the test: the step
    // that caused it is among the last.
    KvTest::FailOnStderrLinesSoFar();
    if (FailuresSoFar() > m_failuresAtStart) {
      Fail("a library complained (above)");
      StartFinishing();
      return;
    }
    m_closing = m_closing || m_boxes.TakeClosed();
    if (m_closing) {
      if (!Restart(now)) StartFinishing();
      m_nextAt = Clock::now() + std::chrono::milliseconds(kPaceMs);
      return;
    }
    if (!CheckTerminal()) {
      StartFinishing();
      return;
    }
    if (m_step >= m_steps || now >= m_deadline) {
      StartFinishing();
      return;
    }
    if (!Mapped(now)) {
      if (!m_fault.empty()) StartFinishing();
      m_nextAt = Clock::now() + std::chrono::milliseconds(kPaceMs);
      return;
    }
    WatchPopups();
    ++m_step;
    m_nextAt = now + std::chrono::milliseconds(kPaceMs);
    Act();
    m_nextAt = std::max(m_nextAt, Clock::now() + std::chrono::milliseconds(kPaceMs));
  }

  // Under a window manager a window is mapped a while after wx shows it, and
  // a tap aimed at it before then has no place to land: the walk waits for
  // the frame and the innermost dialog, as long as a hang takes at most.
  bool Mapped(Clock::time_point now) {
    const wxTopLevelWindow* waiting = nullptr;
    if (!KvTest::IsMapped(*m_terminal->Frame()))
      waiting = m_terminal->Frame();
    else if (!Dialogs().empty() && Dialogs().back()->IsShown() && !KvTest::IsMapped(*Dialogs().back()))
      waiting = Dialogs().back();
    if (waiting == nullptr) {
      m_unmappedSince = {};
      return true;
    }
    if (m_unmappedSince == Clock::time_point{}) {
      m_unmappedSince = now;
      g_trace.Note("waits for " + Name(*waiting) + " to be mapped");
    }
    if (now - m_unmappedSince > std::chrono::milliseconds(kHungMs))
      Fail(Name(*waiting) + " was not mapped within " + std::to_string(kHungMs) + " ms");
    return false;
  }

  static int FailuresSoFar() {
    return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
  }

  void StartFinishing() {
    m_finishing = true;
    m_finishStart = Clock::now();
  }

  // Closes what is open, innermost first, so that every loop returns.
  void Finish(Clock::time_point now) {
    if (now < m_nextAt) return;
    m_nextAt = now + std::chrono::milliseconds(50);
    if (m_holding) {
      m_holding = false;
      m_input.MouseUp();
      return;
    }
    if (now - m_finishStart > std::chrono::milliseconds(kFinishMs)) {
      if (m_fault.empty()) m_fault = "what the walk opened did not close in " + std::to_string(kFinishMs) + " ms";
      for (auto it = Dialogs().rbegin(); it != Dialogs().rend(); ++it)
        if ((*it)->IsModal()) (*it)->EndModal(wxID_CANCEL);
      m_finished = true;
      return;
    }
    if (MenuOpen()) {
      m_input.Char(WXK_ESCAPE);
      return;
    }
    if (!Dialogs().empty()) {
      if (Dialogs().back()->IsModal()) Dialogs().back()->EndModal(wxID_CANCEL);
      return;
    }
    m_finished = true;
  }

  // The terminal runs, and no list has more than one selected row.
  bool CheckTerminal() {
    CMainFrame* frame = m_terminal->Frame();
    if (frame == nullptr || !frame->IsShown()) {
      Fail("the terminal's window is gone");
      return false;
    }
    for (wxWindow* top : wxTopLevelWindows)
      if (!CheckLists(top)) return false;
    return true;
  }

  bool CheckLists(wxWindow* window) {
    if (auto* grid = dynamic_cast<wxGrid*>(window)) {
      const size_t selected = SelectedRows(*grid);
      if (selected > 1) {
        Fail("the list " + Name(*grid) + " has " + std::to_string(selected) + " selected rows");
        return false;
      }
    }
    for (wxWindow* child : window->GetChildren())
      if (!CheckLists(child)) return false;
    return true;
  }

  void Fail(const std::string& what) {
    if (m_fault.empty()) m_fault = what + " after the " + g_trace.Where();
  }

  // The lists' context menus are counted while they are open; each list is
  // hooked once no menu runs (never the function of a menu that is open).
  void WatchPopups() {
    if (m_popups > 0) return;
    std::vector<wxWindow*> windows;
    ShownWindows(m_terminal->Frame(), windows);
    for (wxWindow* window : windows) {
      auto* grid = dynamic_cast<CDataListGrid*>(window);
      if (grid == nullptr) continue;
      grid->SetPopup([this, grid](wxMenu& menu, const wxPoint& point) {
        ++m_popups;
        g_trace.Note("context menu opens");
        grid->PopupMenu(&menu, point);
        --m_popups;
      });
    }
  }

  // What each step is comes from the seed alone, drawn whole at every step:
  // a seed presses the same keys and sends the same commands however the
  // terminal answered, though its taps may land elsewhere.
  void Act() {
    static const std::vector<int> commands = MenuCommands();
    const auto plan = [this](int high) { return std::uniform_int_distribution<int>(0, high)(m_plan); };
    const bool tick = plan(99) < 30;
    const int roll = plan(99);
    const WalkKey& key = kKeys[plan(static_cast<int>(std::size(kKeys)) - 1)];
    const int modifiers = plan(99);
    const int command = commands[static_cast<size_t>(plan(static_cast<int>(commands.size()) - 1))];
    if (tick) m_server->Tick();
    // An open menu is walked by its keys mostly, so that its items run.
    if (MenuOpen() && Chance(70)) return MenuKey();
    if (roll < 34) return Tap(wxMOUSE_BTN_LEFT, false);
    if (roll < 39) return Tap(wxMOUSE_BTN_LEFT, true);
    if (roll < 45) return Tap(wxMOUSE_BTN_RIGHT, false);
    if (roll < 47) return Hold();
    if (roll < 84) return Key(key, modifiers);
    if (roll < 96) {
      if (Dialogs().empty() && !MenuOpen()) return MenuCommand(command);
      return CloseInnermost();
    }
    if (roll < 99) return CloseInnermost();
    if (modifiers < 30 && m_terminal->Controller().IsConnected()) {
      g_trace.Step(m_step, "the server drops the connection");
      m_server->Peer().CloseConnection();
      return;
    }
    g_trace.Step(m_step, "the market moves");
    for (int i = 0; i < 5; ++i) m_server->Tick();
  }

  // A place to tap: in the innermost dialog mostly, else on the frame; a
  // random point of the window or of one of its controls.
  wxPoint PlaceToTap(std::string& where) {
    wxWindow* target = m_terminal->Frame();
    if (!Dialogs().empty() && Chance(85)) target = Dialogs().back();
    if (Chance(50)) {
      std::vector<wxWindow*> windows;
      ShownWindows(target, windows);
      if (!windows.empty()) target = windows[static_cast<size_t>(Uniform(0, static_cast<int>(windows.size()) - 1))];
    }
    const wxRect rect = target->GetScreenRect();
    const wxPoint point(rect.x + Uniform(0, std::max(0, rect.width - 1)), rect.y + Uniform(0, std::max(0, rect.height - 1)));
    const wxPoint inside = point - rect.GetPosition();
    where = Name(*target) + " at " + std::to_string(inside.x) + "," + std::to_string(inside.y);
    return point;
  }

  void Tap(int button, bool twice) {
    if (button == wxMOUSE_BTN_LEFT && !twice && ScrollPathTap()) return;
    std::string where;
    const wxPoint point = PlaceToTap(where);
    g_trace.Step(m_step, std::string(twice ? "double tap" : button == wxMOUSE_BTN_RIGHT ? "right tap" : "tap") +
                             " on " + where);
    m_input.MouseMove(point);
    if (twice) m_input.MouseDblClick(button);
    else m_input.MouseClick(button);
  }

  // A tap on a scroll path of the innermost window, when it shows one and the
  // share falls to it. Where it shows none, the places of the walk's other
  // taps are drawn as before.
  bool ScrollPathTap() {
    wxWindow* root = Dialogs().empty() ? static_cast<wxWindow*>(m_terminal->Frame()) : Dialogs().back();
    std::vector<wxWindow*> windows;
    ShownWindows(root, windows);
    const wxRect screen = wxDisplay(0u).GetGeometry();
    std::vector<Spot> edges;
    std::vector<Spot> lists;
    std::vector<BarPlace> bars;
    FindEdgeControls(windows, screen, edges);
    FindEdgeDropLists(windows, screen, lists);
    for (wxWindow* window : windows) FindBars(*window, bars);
    std::vector<ScrollPath> paths;
    if (!edges.empty()) paths.push_back(kEdgeControl);
    if (!bars.empty()) paths.insert(paths.end(), {kTrack, kThumbDrag});
    if (!lists.empty()) paths.push_back(kEdgeDropList);
    if (paths.empty() || !Chance(kScrollPathShare)) return false;
    const ScrollPath path = paths[static_cast<size_t>(Uniform(0, static_cast<int>(paths.size()) - 1))];
    ++m_scrollPaths[path];
    if (path == kEdgeControl || path == kEdgeDropList) {
      const std::vector<Spot>& spots = path == kEdgeControl ? edges : lists;
      const Spot& spot = spots[static_cast<size_t>(Uniform(0, static_cast<int>(spots.size()) - 1))];
      const wxPoint point(spot.part.x + Uniform(0, spot.part.width - 1),
                          spot.part.y + Uniform(0, spot.part.height - 1));
      const wxPoint inside = point - spot.window->GetScreenPosition();
      const char* what = path == kEdgeControl ? "tap at a viewport's edge on " : "tap near the screen's edge on ";
      g_trace.Step(m_step, what + Name(*spot.window) + " at " + std::to_string(inside.x) + "," + std::to_string(inside.y));
      m_input.MouseMove(point);
      m_input.MouseClick();
      return true;
    }
    const BarPlace& bar = bars[static_cast<size_t>(Uniform(0, static_cast<int>(bars.size()) - 1))];
    if (path == kTrack) {
      // Before the thumb or after it, whichever the track has room for.
      const int after = bar.thumbStart + bar.thumbLength;
      const bool before = bar.thumbStart > 0 && (after >= bar.Length() || Chance(50));
      const int along =
          before ? Uniform(0, bar.thumbStart - 1) : Uniform(std::min(after, bar.Length() - 1), bar.Length() - 1);
      g_trace.Step(m_step, "tap on the track of " + bar.name + (before ? " before" : " after") + " its thumb, at " +
                               std::to_string(along));
      m_input.MouseMove(bar.At(along));
      m_input.MouseClick();
      return true;
    }
    const int from = bar.thumbStart + bar.thumbLength / 2;
    const int to = Uniform(0, bar.Length() - 1);
    g_trace.Step(m_step,
                 "drag the thumb of " + bar.name + " from " + std::to_string(from) + " to " + std::to_string(to));
    m_input.MouseMove(bar.At(from));
    m_input.MouseDown();
    m_input.MouseMove(bar.At((from + to) / 2));
    m_input.MouseMove(bar.At(to));
    m_input.MouseUp();
    return true;
  }

  // A press held past the tap-and-hold time, released at a later tick.
  void Hold() {
    std::string where;
    const wxPoint point = PlaceToTap(where);
    g_trace.Step(m_step, "hold on " + where);
    m_holding = true;
    m_nextAt = Clock::now() + std::chrono::milliseconds(kHeldMs);
    m_input.MouseMove(point);
    m_input.MouseDown();
  }

  // The key with Shift, Ctrl or both for a roll (0 to 99) below 36.
  void Key(const WalkKey& key, int roll) {
    int modifiers = wxMOD_NONE;
    if (roll < 20) modifiers = wxMOD_SHIFT;
    else if (roll < 32) modifiers = wxMOD_CONTROL;
    else if (roll < 36) modifiers = wxMOD_SHIFT | wxMOD_CONTROL;
    std::string name = key.name;
    if (modifiers & wxMOD_CONTROL) name = "Ctrl+" + name;
    if (modifiers & wxMOD_SHIFT) name = "Shift+" + name;
    g_trace.Step(m_step, "key " + name);
    m_input.Char(key.code, modifiers);
  }

  void MenuKey() {
    static const WalkKey keys[] = {{WXK_DOWN, "Down"},     {WXK_DOWN, "Down"}, {WXK_UP, "Up"},
                                   {WXK_RETURN, "Enter"}, {WXK_RIGHT, "Right"}, {WXK_ESCAPE, "Escape"}};
    const WalkKey& key = keys[Uniform(0, static_cast<int>(std::size(keys)) - 1)];
    g_trace.Step(m_step, std::string("menu key ") + key.name);
    m_input.Char(key.code);
  }

  // A command of the menu bar, as its item sends it; the walk keeps the
  // terminal pointed at the server before it connects again.
  void MenuCommand(int command) {
    if (command == ID_FILE_CONNECT && !m_terminal->Controller().IsConnected())
      KvTest::PointAt(m_terminal->Controller(), *m_server, Chance(80));
    g_trace.Step(m_step, "menu command " + std::to_string(command));
    // Queued, not sent: a dialog it opens runs its loop outside this step.
    wxQueueEvent(m_terminal->Frame(), new wxCommandEvent(wxEVT_MENU, Platform::ToWxId(command)));
  }

  // Escape, or a tap on the innermost dialog's Cancel.
  void CloseInnermost() {
    if (!Dialogs().empty() && Chance(50)) {
      wxWindow* cancel = Dialogs().back()->FindWindow(wxID_CANCEL);
      if (cancel != nullptr && cancel->IsShownOnScreen()) {
        const wxRect rect = cancel->GetScreenRect();
        g_trace.Step(m_step, "tap on Cancel of " + Name(*Dialogs().back()));
        m_input.MouseMove(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
        m_input.MouseClick();
        return;
      }
    }
    g_trace.Step(m_step, "key Escape to close");
    m_input.Char(WXK_ESCAPE);
  }

  // What each step is; where it acts.
  std::mt19937 m_plan;
  std::mt19937 m_place;
  CWalkBoxes m_boxes;
  CDialogsMet m_dialogs;
  std::unique_ptr<KvTest::CTradingServer> m_server;
  KvTest::CTempModuleDirectory m_directory;
  wxSize m_size;
  std::unique_ptr<CWalkTerminal> m_terminal;
  int m_starts = 1;
  ScrollPathCounts m_scrollPaths{};
  bool m_closing = false;
  Clock::time_point m_closedAt{};
  CWatchdog* m_watchdog = nullptr;
  // The taps and keys go on while the terminal closes and starts again.
  KvTest::CInputAnchor m_anchor;
  wxUIActionSimulator m_input;
  std::array<wxTimer, 4> m_timers;
  // Ticks under way, held inside simulated input.
  int m_held = 0;
  int m_steps;
  Clock::time_point m_deadline;
  int m_step = 0;
  Clock::time_point m_nextAt{};
  Clock::time_point m_unmappedSince{};
  bool m_holding = false;
  int m_popups = 0;
  int m_menusOpen = 0;
  bool m_finishing = false;
  bool m_finished = false;
  Clock::time_point m_finishStart{};
  std::string m_fault;
  int m_failuresAtStart = FailuresSoFar();
};

// The screen a kept seed is walked on when its line names none.
const wxSize kDesktopScreen(1280, 1024);

// A screen's size as "<width>x<height>"; wxDefaultSize for any other text.
wxSize ScreenSizeOf(const std::string& text) {
  int width = 0;
  int height = 0;
  char x = 0;
  char rest = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &rest) != 3 || x != 'x' || width <= 0 || height <= 0)
    return wxDefaultSize;
  return wxSize(width, height);
}

std::string ScreenText(const wxSize& screen, const std::string& manager) {
  std::string text = std::to_string(screen.x) + "x" + std::to_string(screen.y);
  return manager == "none" ? text : text + " " + manager;
}

// The window managers a kept seed may name; a seed that names none walked
// without one.
const char* const kManagers[] = {"openbox"};

struct KeptSeed {
  uint32_t seed;
  wxSize screen;
  std::string manager;
};

// A line of the seeds file: a seed, the screen's size (1280x1024 when it
// names none), the window manager it walked under (none when it names none),
// what it found. False for a comment or a blank line.
bool ParseKeptSeed(const std::string& line, KeptSeed& kept) {
  std::istringstream words(line);
  unsigned long seed = 0;
  if (line.empty() || line[0] == '#' || !(words >> seed)) return false;
  kept = {static_cast<uint32_t>(seed), kDesktopScreen, "none"};
  std::string word;
  words >> word;
  if (const wxSize size = ScreenSizeOf(word); size != wxDefaultSize) {
    kept.screen = size;
    words >> word;
  }
  for (const char* manager : kManagers)
    if (word == manager) kept.manager = manager;
  return true;
}

std::vector<KeptSeed> KeptSeeds() {
  std::vector<KeptSeed> seeds;
  std::ifstream file(KV_WALK_SEEDS_FILE);
  std::string line;
  KeptSeed kept;
  while (std::getline(file, line))
    if (ParseKeptSeed(line, kept)) seeds.push_back(kept);
  return seeds;
}

// The kept seeds a screen walks under its window manager: those kept for
// both. A display none was kept for walks those of the screen nearest in
// size, its own manager's if there are any, so that every display walks.
std::vector<KeptSeed> SeedsFor(const std::vector<KeptSeed>& kept, const wxSize& screen, const std::string& manager) {
  const auto of = [&kept](const wxSize& size, const std::string* under) {
    std::vector<KeptSeed> seeds;
    for (const KeptSeed& seed : kept)
      if (seed.screen == size && (under == nullptr || seed.manager == *under)) seeds.push_back(seed);
    return seeds;
  };
  std::vector<KeptSeed> seeds = of(screen, &manager);
  if (!seeds.empty() || kept.empty()) return seeds;
  const auto area = [](const wxSize& size) { return static_cast<long long>(size.x) * size.y; };
  wxSize nearest = kept.front().screen;
  for (const KeptSeed& seed : kept)
    if (std::llabs(area(seed.screen) - area(screen)) < std::llabs(area(nearest) - area(screen))) nearest = seed.screen;
  seeds = of(nearest, &manager);
  if (seeds.empty()) seeds = of(nearest, nullptr);
  std::printf("no seed kept for a screen of %s: walking those kept for %dx%d on it\n",
              ScreenText(screen, manager).c_str(), nearest.x, nearest.y);
  return seeds;
}

int EnvironmentNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

struct SeedLineCase {
  const char* line;
  bool kept;
  uint32_t seed;
  wxSize screen;
  const char* manager;
};
const SeedLineCase kSeedLines[] = {
    {"86 a first walk, nothing found", true, 86, kDesktopScreen, "none"},
    {"600003 240x320 a drop list tapped at the screen's bottom edge", true, 600003, wxSize(240, 320), "none"},
    {"300004 240x320 openbox a dialog tapped before it was shown", true, 300004, wxSize(240, 320), "openbox"},
    {"7 openbox a desktop's walk under the manager", true, 7, kDesktopScreen, "openbox"},
    {"9 360x640 openboxes on the screen", true, 9, wxSize(360, 640), "none"},
    {"# 5 240x320 openbox a comment", false, 0, wxDefaultSize, ""},
    {"", false, 0, wxDefaultSize, ""},
};

TEST(ProgramWalkSeeds, ALineKeepsItsScreenAndManagerAndOldLinesReadAsBefore) {
  for (const SeedLineCase& c : kSeedLines) {
    KeptSeed kept{0, wxDefaultSize, ""};
    ASSERT_EQ(ParseKeptSeed(c.line, kept), c.kept) << c.line;
    if (!c.kept) continue;
    EXPECT_EQ(kept.seed, c.seed) << c.line;
    EXPECT_EQ(kept.screen, c.screen) << c.line;
    EXPECT_EQ(kept.manager, c.manager) << c.line;
  }
}

struct SeedsForCase {
  wxSize screen;
  const char* manager;
  std::vector<uint32_t> walked;
};

TEST(ProgramWalkSeeds, EveryDisplayWalksItsOwnSeedsOrThoseOfTheNearestScreen) {
  const std::vector<KeptSeed> kept = {{1, kDesktopScreen, "none"},
                                      {2, wxSize(240, 320), "none"},
                                      {3, wxSize(240, 320), "openbox"},
                                      {4, wxSize(360, 640), "none"},
                                      {5, kDesktopScreen, "none"}};
  const SeedsForCase cases[] = {
      {wxSize(240, 320), "none", {2}},         {wxSize(240, 320), "openbox", {3}},
      {kDesktopScreen, "none", {1, 5}},        {wxSize(1024, 768), "none", {1, 5}},
      {kDesktopScreen, "mutter", {1, 5}},      {wxSize(1920, 1080), "openbox", {1, 5}},
      {wxSize(480, 640), "none", {4}},         {wxSize(320, 240), "openbox", {3}},
      {wxSize(320, 240), "mutter", {2, 3}},
  };
  for (const SeedsForCase& c : cases) {
    std::vector<uint32_t> walked;
    for (const KeptSeed& seed : SeedsFor(kept, c.screen, c.manager)) walked.push_back(seed.seed);
    EXPECT_EQ(walked, c.walked) << ScreenText(c.screen, c.manager);
  }
}

// What every walk needs around it: the program's windows, the watchdog, wx's
// assertions recorded, the sanitizers' last words naming the step.
class ProgramWalk : public testing::Test {
 protected:
  void SetUp() override {
    m_previousWindows = Platform::SetWindows(&m_windows);
    if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(PrintWhereOnDeath);
    m_watchdog = std::make_unique<CWatchdog>();
    g_previousAssert = wxSetAssertHandler(RecordAssertion);
    m_log = std::make_unique<CWalkLog>();
  }
  void TearDown() override {
    m_log.reset();
    wxSetAssertHandler(g_previousAssert);
    m_watchdog.reset();
    Platform::SetWindows(m_previousWindows);
  }

  struct Walked {
    std::string fault;  // empty when the walk found none
    ScrollPathCounts scrollPaths;
  };
  Walked WalkSeed(uint32_t seed, int steps, Clock::time_point deadline) {
    std::printf("walk seed %u, %d steps on a screen of %s\n", seed, steps, ScreenText(m_screen, m_manager).c_str());
    std::fflush(stdout);
    g_trace.Start(seed, steps, EnvironmentNumber("KV_WALK_VERBOSE", 0) != 0, ScreenText(m_screen, m_manager));
    CWalk walk(seed, steps, deadline);
    Walked walked{walk.Walk(*m_watchdog), walk.ScrollPathsReached()};
    g_wxFault.clear();
    g_assertions = 0;
    return walked;
  }

  const wxSize m_screen = wxDisplay(0u).GetGeometry().GetSize();
  const std::string m_manager = KvTest::WindowManagerName();

 private:
  Platform::CWxWindows m_windows;
  Platform::IWindows* m_previousWindows = nullptr;
  std::unique_ptr<CWatchdog> m_watchdog;
  std::unique_ptr<CWalkLog> m_log;
};

TEST_F(ProgramWalk, TheTerminalLivesThroughTheWalkAndNoListHasTwoSelectedRows) {
  std::vector<uint32_t> seeds;
  if (const char* seed = std::getenv("KV_WALK_SEED"); seed != nullptr && *seed != '\0')
    seeds.push_back(static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)));
  else
    for (const KeptSeed& kept : SeedsFor(KeptSeeds(), m_screen, m_manager)) seeds.push_back(kept.seed);
  ASSERT_FALSE(seeds.empty()) << "no seed in " << KV_WALK_SEEDS_FILE;
  const int steps = EnvironmentNumber("KV_WALK_STEPS", kKeptSteps);
  const int seconds = EnvironmentNumber("KV_WALK_SECONDS", 0);
  const Clock::time_point deadline =
      seconds > 0 ? Clock::now() + std::chrono::seconds(seconds) : Clock::time_point::max();
  for (uint32_t seed : seeds) {
    const Walked walked = WalkSeed(seed, steps, deadline);
    EXPECT_TRUE(walked.fault.empty()) << walked.fault;
  }
}

// A seed whose walk on a handheld's screen meets scrolling forms, lists and
// drop lists, and the steps that walk takes.
constexpr uint32_t kScrollPathSeed = 450001;
constexpr int kScrollPathSteps = 600;

TEST_F(ProgramWalk, OnAHandheldsScreenTheWalkTapsItsScrollPaths) {
  if (m_screen != wxSize(240, 320))
    GTEST_SKIP() << "a handheld's screen (240x320) only: ctest gives it one, ProgramWalk.ScrollPathsOnAScreenOf240x320";
  const Walked walked = WalkSeed(kScrollPathSeed, kScrollPathSteps, Clock::time_point::max());
  EXPECT_TRUE(walked.fault.empty()) << walked.fault;
  for (int path = 0; path < kScrollPaths; ++path) EXPECT_GT(walked.scrollPaths[path], 0) << kScrollPathNames[path];
}

}  // namespace
