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
#include <wx/display.h>
#include <wx/grid.h>
#include <wx/modalhook.h>
#include <wx/uiaction.h>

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
  // Verbose, every step is printed as it is taken.
  void Start(uint32_t seed, int steps, bool verbose) {
    std::lock_guard lock(m_mutex);
    m_verbose = verbose;
    m_seed = seed;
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
    text << "walk seed " << m_seed << " step " << m_step << "; walk it again: scripts/walk 0 " << m_seed
         << " (or KV_WALK_SEED=" << m_seed << " KV_WALK_STEPS=" << m_steps << " tests_program_walk)\nlast steps:\n";
    for (size_t i = 0; i < m_recent.size(); ++i) {
      const std::string& line = m_recent[(m_next + i) % m_recent.size()];
      if (!line.empty()) text << "  " << line << "\n";
    }
    return text.str();
  }

  mutable std::mutex m_mutex;
  uint32_t m_seed = 0;
  int m_steps = 0;
  int m_step = 0;
  bool m_verbose = false;
  std::array<std::string, 24> m_recent;
  size_t m_next = 0;
};

CWalkTrace g_trace;

// A wx assertion is a fault of the step that caused it; the walk stops there.
// A loop that asserts over and over is reported a few times, not flooded.
wxAssertHandler_t g_previousAssert = nullptr;
std::string g_assertion;
int g_assertions = 0;

void RecordAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                     const wxString& message) {
  if (g_assertion.empty())
    g_assertion = "wx assertion in " + function.utf8_string() + ": " + condition.utf8_string() + " " +
                  message.utf8_string();
  if (++g_assertions <= 5 && g_previousAssert != nullptr) g_previousAssert(file, line, function, condition, message);
}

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

class CWalk {
 public:
  CWalk(uint32_t seed, int steps, Clock::time_point deadline)
      : m_plan(seed), m_place(seed ^ 0x9E3779B9u), m_boxes(m_place), m_steps(steps), m_deadline(deadline) {
    KvTest::TradingServerOptions options;
    options.seed = seed;
    m_server = std::make_unique<KvTest::CTradingServer>(options);
    KvTest::WriteFile(m_directory.File("zid_catalog.xml"), KvTest::SampleCatalogXml());
  }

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
    if (!g_assertion.empty()) {
      Fail(g_assertion);
      StartFinishing();
      return;
    }
    // A library's complaint (GTK's, GLib's) failed the test: the step that
    // caused it is among the last.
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
    WatchPopups();
    ++m_step;
    m_nextAt = now + std::chrono::milliseconds(kPaceMs);
    Act();
    m_nextAt = std::max(m_nextAt, Clock::now() + std::chrono::milliseconds(kPaceMs));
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
    std::string where;
    const wxPoint point = PlaceToTap(where);
    g_trace.Step(m_step, std::string(twice ? "double tap" : button == wxMOUSE_BTN_RIGHT ? "right tap" : "tap") +
                             " on " + where);
    m_input.MouseMove(point);
    if (twice) m_input.MouseDblClick(button);
    else m_input.MouseClick(button);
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

// The seeds of the file kept for a screen of `screen`'s size, one a line: a
// seed, the screen's size (1280x1024 when it names none), what it found.
std::vector<uint32_t> KeptSeeds(const wxSize& screen) {
  std::vector<uint32_t> seeds;
  std::ifstream file(KV_WALK_SEEDS_FILE);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    unsigned long seed = 0;
    if (line.empty() || line[0] == '#' || !(words >> seed)) continue;
    std::string second;
    words >> second;
    const wxSize size = ScreenSizeOf(second);
    if ((size == wxDefaultSize ? kDesktopScreen : size) == screen) seeds.push_back(static_cast<uint32_t>(seed));
  }
  return seeds;
}

int EnvironmentNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

TEST(ProgramWalk, TheTerminalLivesThroughTheWalkAndNoListHasTwoSelectedRows) {
  std::vector<uint32_t> seeds;
  const wxSize screen = wxDisplay(0u).GetGeometry().GetSize();
  if (const char* seed = std::getenv("KV_WALK_SEED"); seed != nullptr && *seed != '\0')
    seeds.push_back(static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)));
  else
    seeds = KeptSeeds(screen);
  if (seeds.empty())
    GTEST_SKIP() << "no seed in " << KV_WALK_SEEDS_FILE << " for a screen of " << screen.x << "x" << screen.y;
  const int steps = EnvironmentNumber("KV_WALK_STEPS", kKeptSteps);
  const int seconds = EnvironmentNumber("KV_WALK_SECONDS", 0);
  const Clock::time_point deadline =
      seconds > 0 ? Clock::now() + std::chrono::seconds(seconds) : Clock::time_point::max();

  Platform::CWxWindows windows;
  Platform::IWindows* previousWindows = Platform::SetWindows(&windows);
  if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(PrintWhereOnDeath);
  CWatchdog watchdog;
  g_previousAssert = wxSetAssertHandler(RecordAssertion);
  for (uint32_t seed : seeds) {
    std::printf("walk seed %u, %d steps on a screen of %dx%d\n", seed, steps, screen.x, screen.y);
    std::fflush(stdout);
    g_trace.Start(seed, steps, EnvironmentNumber("KV_WALK_VERBOSE", 0) != 0);
    CWalk walk(seed, steps, deadline);
    const std::string fault = walk.Walk(watchdog);
    EXPECT_TRUE(fault.empty()) << fault;
    g_assertion.clear();
    g_assertions = 0;
  }
  wxSetAssertHandler(g_previousAssert);
  Platform::SetWindows(previousWindows);
}

}  // namespace
