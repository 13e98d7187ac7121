// One trading day of the terminal program against the trading server, driven
// through its own commands, dialogs and widgets: a first start in an empty
// directory, the settings, the login and the initial load; quotes that move,
// sort and filter; an order and a stop-loss placed from the form, edited and
// withdrawn from the tables; an order book and a chart; the connection lost
// and made again; then the exit and a second start that brings the workspace
// and the settings back. The frame's drain timer and the view commands are
// timed, and the figures printed.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "app/dialogs/ConnectionDlg.h"
#include "app/tables/DataListGrid.h"
#include "app/tables/FilterDlg.h"
#include "app/dialogs/InstrumentPickerDlg.h"
#include "app/dialogs/InstrumentsDlg.h"
#include "app/frame/MainFrame.h"
#include "app/orderbook/OrderBookView.h"
#include "app/orders/OrderEntryView.h"
#include "app/dialogs/ProgressDlg.h"
#include "app/forms/ScrollingForm.h"
#include "app/settings/SettingsDlg.h"
#include "app/tables/TableView.h"
#include "app/frame/TradingApp.h"
#include "app/frame/ViewCaptionBar.h"
#include "app/frame/WindowManager.h"
#include "program/TerminalViews.h"
#include "app/res/Resource.h"
#include "chart/ChartCtrl.h"
#include "chart/ChartSeriesData.h"
#include "chart/view/ChartView.h"
#include "tabledb/Row.h"
#include "platform/Canvas.h"
#include "platform/CodePage1251.h"
#include "platform/wx/WxIds.h"
#include "tests/app/frame/FrameFixture.h"
#include "tests/peer/SampleMarket.h"
#include "tests/support/Timeouts.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
using KvTest::GridText;
using KvTest::Wire;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Plays the modal dialogs of the day from inside their own loops: each kind
// has its handler; a dialog without one fails the test and is cancelled, so
// the day never hangs on it. Keeps how each dialog ended, in order.
class CDialogScript : public wxModalDialogHook {
 public:
  struct Ended {
    std::string kind;
    int result;
  };

  CDialogScript() { Register(); }
  ~CDialogScript() override { Unregister(); }

  template <typename T>
  void On(std::function<void(T&)> act) {
    m_handlers[typeid(T).name()] = [act](wxDialog& dialog) { act(dynamic_cast<T&>(dialog)); };
  }

  int Enter(wxDialog* dialog) override {
    dialog->CallAfter([this, dialog] {
      const auto found = m_handlers.find(typeid(*dialog).name());
      if (found != m_handlers.end()) {
        found->second(*dialog);
        return;
      }
      ADD_FAILURE() << "a dialog the day does not expect: " << dialog->GetTitle().utf8_str();
      dialog->EndModal(wxID_CANCEL);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override { m_ended.push_back({typeid(*dialog).name(), dialog->GetReturnCode()}); }

  // How the dialogs of this kind ended, in order.
  template <typename T>
  std::vector<int> Results() const {
    std::vector<int> results;
    for (const Ended& ended : m_ended)
      if (ended.kind == typeid(T).name()) results.push_back(ended.result);
    return results;
  }

 private:
  std::map<std::string, std::function<void(wxDialog&)>> m_handlers;
  std::vector<Ended> m_ended;
};

// A control of a form by its template id, else any child window by its id.
template <typename T>
T* Item(wxWindow* window, int id) {
  wxWindow* found = nullptr;
  if (auto* form = dynamic_cast<CScrollingForm*>(window)) found = form->GetItem(id);
  if (found == nullptr) found = window->FindWindow(Platform::ToWxId(id));
  return dynamic_cast<T*>(found);
}

void Type(wxWindow* window, int id, const wchar_t* text) {
  auto* edit = Item<wxTextCtrl>(window, id);
  ASSERT_NE(edit, nullptr) << id;
  edit->ChangeValue(text);
}

void Check(wxWindow* window, int id, bool checked) {
  auto* box = Item<wxCheckBox>(window, id);
  ASSERT_NE(box, nullptr) << id;
  box->SetValue(checked);
  wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
  event.SetEventObject(box);
  event.SetInt(checked);
  box->ProcessWindowEvent(event);
}

void Choose(wxWindow* window, int id, const wchar_t* text) {
  auto* choice = Item<wxChoice>(window, id);
  ASSERT_NE(choice, nullptr) << id;
  const int index = choice->FindString(text, true);
  ASSERT_GE(index, 0) << wxString(text).utf8_str();
  choice->SetSelection(index);
  wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
  event.SetEventObject(choice);
  event.SetInt(index);
  choice->ProcessWindowEvent(event);
}

void Click(wxWindow* window, int id) {
  wxWindow* button = Item<wxWindow>(window, id);
  ASSERT_NE(button, nullptr) << id;
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->ProcessWindowEvent(event);
}

// The texts of one grid column, top to bottom.
std::vector<std::wstring> ColumnTexts(wxGrid& grid, int column) {
  std::vector<std::wstring> texts;
  for (int row = 0; row < grid.GetNumberRows(); ++row) texts.push_back(grid.GetCellValue(row, column).ToStdWstring());
  return texts;
}

// The display column of a table view that shows the base acronym; -1 when none.
int DisplayColumn(CDataListGrid& grid, const char* acronym) {
  KvDb2::CBaseTableRepresentation* representation = grid.GetList().GetRepresentation();
  if (representation == nullptr) return -1;
  const int32_t base = representation->GetBaseAcronymIndex(acronym);
  for (int c = 0; c < grid.GetNumberCols(); ++c)
    if (base >= 0 && representation->GetBaseColumnIndex(static_cast<uint32_t>(c)) == base) return c;
  return -1;
}

// The row of a table view whose field holds the text; -1 when none.
int FindRow(CDataListGrid& grid, const char* acronym, const std::string& text) {
  KvDb2::CBaseTableRepresentation* representation = grid.GetList().GetRepresentation();
  for (uint32_t row = 0; representation != nullptr && row < representation->GetRowCount(); ++row)
    if (std::string(representation->GetBaseField(row, acronym).ToText()) == text) return static_cast<int>(row);
  return -1;
}

// The key of a table view's row (its table's field 0); empty when none.
std::string RowKey(CDataListGrid& grid, int row) {
  KvDb2::CBaseTableRepresentation* representation = grid.GetList().GetRepresentation();
  if (representation == nullptr || row < 0 || static_cast<uint32_t>(row) >= representation->GetRowCount()) return {};
  KvDb2::CRow base;
  if (representation->GetTableAndRow(static_cast<uint32_t>(row), &base, nullptr) == nullptr) return {};
  return base.GetFieldCount() > 0 ? std::string(base.GetField(0).ToText()) : std::string();
}

int FindKey(CDataListGrid& grid, const std::string& key) {
  for (int row = 0; row < grid.GetNumberRows(); ++row)
    if (RowKey(grid, row) == key) return row;
  return -1;
}

// What a chart's series holds: its bar times and the last bar's values.
struct SeriesState {
  std::vector<uint32_t> times;
  std::vector<float> last;
  bool operator==(const SeriesState&) const = default;
};

SeriesState ChartSeries(CChartView& chart) {
  SeriesState state;
  CChartCtrl* ctrl = chart.GetModel().GetChart();
  const CChartSeriesData* series = ctrl ? ctrl->FindSeries(chart.GetModel().GetSeriesId()) : nullptr;
  if (series == nullptr) return state;
  state.times = series->GetTimes();
  for (int f = 0; f < series->GetFieldCount(); ++f) {
    const std::vector<float>& values = series->GetField(f)->GetValues();
    if (!values.empty()) state.last.push_back(values.back());
  }
  return state;
}

// The frames the client sent since its last login.
std::vector<std::string> FramesOfThisSession(KvTest::CTradingServer& server) {
  const std::vector<std::string> frames = server.Peer().GetFrames();
  const std::string login = KvTest::LoginFrame("user", "secret");
  size_t start = 0;
  for (size_t i = 0; i < frames.size(); ++i)
    if (frames[i] == login) start = i;
  return std::vector<std::string>(frames.begin() + static_cast<std::ptrdiff_t>(start), frames.end());
}

size_t CountStartingWith(const std::vector<std::string>& frames, const std::string& prefix) {
  return static_cast<size_t>(std::count_if(frames.begin(), frames.end(),
                                           [&](const std::string& f) { return f.rfind(prefix, 0) == 0; }));
}

// What the terminal's window shows: the frame as the screen has it (title,
// menu bar, toolbar) with its client area drawn from the client's own
// surface, which a virtual display's screen image may lag behind.
wxBitmap TerminalImage(CMainFrame& frame) {
  EXPECT_TRUE(KvTest::PumpUntilLaidOut(frame)) << "the terminal is never laid out";
  EXPECT_TRUE(KvTest::PumpUntilRepainted(frame)) << "the terminal is never painted";
  const wxRect rect = frame.GetScreenRect();
  wxBitmap bitmap(rect.GetSize());
  wxMemoryDC memory(bitmap);
  {
    wxScreenDC screen;
    memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
  }
  wxWindow* child = frame.GetChildView();
  const wxPoint at = child->GetScreenPosition() - rect.GetPosition();
  const wxSize size = child->GetClientSize();
  {
    wxClientDC client(child);
    memory.Blit(at.x, at.y, size.x, size.y, &client, 0, 0);
  }
  memory.SelectObject(wxNullBitmap);
  return bitmap;
}

// Pictures side by side, a gap between them.
wxBitmap SideBySide(const std::vector<wxBitmap>& pictures) {
  constexpr int kGap = 8;
  int width = 0, height = 0;
  for (const wxBitmap& picture : pictures) {
    width += picture.GetWidth() + kGap;
    height = std::max(height, picture.GetHeight());
  }
  wxBitmap joined(std::max(1, width - kGap), std::max(1, height));
  wxMemoryDC memory(joined);
  memory.SetBackground(*wxWHITE_BRUSH);
  memory.Clear();
  int x = 0;
  for (const wxBitmap& picture : pictures) {
    memory.DrawBitmap(picture, x, 0);
    x += picture.GetWidth() + kGap;
  }
  memory.SelectObject(wxNullBitmap);
  return joined;
}

// One start of the program in the day's directory: its controller, the
// application with the program's views, the frame; the drain timer's ticks
// and the commands timed.
class CTerminal {
 public:
  CTerminal() {
    RegisterTerminalViews(m_app.GetViews(), m_controller);
    m_started = m_app.InitInstance();
    if (!m_started) return;
    CMainFrame* frame = m_app.GetMainFrame();
    frame->SetClientSize(480, 400);
    frame->SetProgressPeriod(20);
    frame->Bind(
        wxEVT_TIMER,
        [this](wxTimerEvent& event) {
          event.Skip();
          const Clock::time_point now = Clock::now();
          if (m_ticks > 0) m_longestGap = std::max(m_longestGap, Ms(now - m_lastTick));
          m_lastTick = now;
          ++m_ticks;
        },
        CMainFrame::kDrainTimerId);
  }
  ~CTerminal() { Exit(); }

  bool Started() const { return m_started; }
  CAppController& Controller() { return m_controller; }
  CMainFrame* Frame() { return m_app.GetMainFrame(); }
  CWindowManager& Manager() { return *dynamic_cast<CWindowManager*>(m_controller.GetWindowManager()); }

  void Command(int id) {
    wxCommandEvent event(wxEVT_MENU, Platform::ToWxId(id));
    Frame()->ProcessWindowEvent(event);
  }
  // A view command, timed from the command to its view painted on screen.
  IWorkspaceView* OpenView(int id) {
    const Clock::time_point start = Clock::now();
    Command(id);
    IWorkspaceView* view = Manager().FindByCommand(id);
    if (view == nullptr) return nullptr;
    wxWindow* window = Platform::FromHwnd(view->GetHwnd());
    // A window made after another was destroyed may have its address: each
    // command binds again (a repeated binding only marks the same window).
    window->Bind(wxEVT_PAINT, [this, window](wxPaintEvent& event) {
      event.Skip();
      m_painted.insert(window);
    });
    m_painted.erase(window);
    window->Refresh();
    EXPECT_TRUE(KvTest::PumpUntil([&] { return m_painted.count(window) > 0 && window->IsShown(); }, KvTest::kHungMs))
        << "view of command " << id << " not shown";
    m_longestCommand = std::max(m_longestCommand, Ms(Clock::now() - start));
    return view;
  }
  // The caption bar's button of the active view.
  void CaptionButton(int id) {
    auto* bar = dynamic_cast<CViewCaptionBar*>(Frame()->GetChildView()->FindWindow(Platform::ToWxId(IDD_CAPTIONBAR)));
    ASSERT_NE(bar, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(bar->GetButton(id));
    bar->GetButton(id)->ProcessWindowEvent(click);
  }
  // The exit command, answered yes; the frame saves the workspace and goes.
  void Exit() {
    if (m_exited) return;
    m_exited = true;
    if (Frame() != nullptr) {
      Command(ID_APP_EXIT);
      if (Frame() != nullptr) Frame()->DestroyFrame();
      KvTest::PumpUntil([&] { return Frame() == nullptr; });
    }
    m_app.ExitInstance();
  }

  double LongestGap() const { return m_longestGap; }
  double LongestCommand() const { return m_longestCommand; }

 private:
  CAppController m_controller;
  CTradingApp m_app{m_controller};
  bool m_started = false;
  bool m_exited = false;
  Clock::time_point m_lastTick{};
  double m_longestGap = 0;
  double m_longestCommand = 0;
  size_t m_ticks = 0;
  std::set<wxWindow*> m_painted;
};

class TradingDay : public ::testing::Test {
 protected:
  TradingDay() {
    m_previousWindows = Platform::SetWindows(&m_windows);
    m_progressSampler.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (!m_progress || !m_progress->IsModal()) return;
      const std::wstring text = m_progress->GetReceivedText().ToStdWstring();
      if (m_progressTexts.empty() || m_progressTexts.back() != text) m_progressTexts.push_back(text);
      // Released once the count shows, or after a while so that a count that
      // never shows fails the test instead of hanging it.
      if ((!text.empty() && text != L"0.0K") || Clock::now() - m_progressStart > std::chrono::seconds(5))
        m_server.HoldPingAnswers(false);
    });
  }
  ~TradingDay() override { Platform::SetWindows(m_previousWindows); }

  bool Pump(const std::function<bool()>& done) { return KvTest::PumpUntil(done, 10000); }
  bool WaitForFrame(const std::string& frame) {
    return Pump([&] { return m_server.Peer().CountFrames(frame) > 0; });
  }
  size_t Boxes(const std::wstring& text) const { return KvTest::CountBoxes(m_boxes, text); }

  // The scripted answers of the dialogs the day meets.
  void ScriptDialogs() {
    m_script.On<CSettingsDlg>([this](CSettingsDlg& sheet) {
      wxWindow* page = sheet.GetConnectionPage();
      Type(page, IDC_ADDRESS, L"127.0.0.1");
      Type(page, IDC_PORT, std::to_wstring(m_server.GetPort()).c_str());
      Type(page, IDC_USER, L"user");
      Type(page, IDC_PASSWORD, L"");
      Check(page, IDC_SAVE_PASSWORD, false);
      KvTest::PressButton(sheet, wxID_OK);
    });
    // The password is not remembered: every connection asks for it.
    m_script.On<CConnectionDlg>([this](CConnectionDlg& login) {
      m_loginUser = Item<wxTextCtrl>(&login, IDC_USER)->GetValue().ToStdWstring();
      Type(&login, IDC_PASSWORD, L"secret");
      KvTest::PressButton(login, wxID_OK);
    });
    // The load waits while the server holds its answer to the closing ping;
    // the dialog shows the kilobytes come so far, then the answer goes.
    m_script.On<CProgressDlg>([this](CProgressDlg& progress) {
      m_progressTexts.clear();
      m_progress = &progress;
      m_progressStart = Clock::now();
      m_progressSampler.Start(10);
    });
    m_script.On<CInstrumentsDlg>([](CInstrumentsDlg& instruments) {
      // Every instrument of both markets, each market through the picker.
      Click(&instruments, IDC_INSTRUMENT_ADD);
      Click(&instruments, IDC_INSTRUMENT_ADD);
      KvTest::PressButton(instruments, wxID_OK);
    });
    m_script.On<CInstrumentPickerDlg>([this](CInstrumentPickerDlg& picker) {
      wxListBox* list = picker.GetList();
      if (picker.FindWindow(Platform::ToWxId(IDC_PICKER_SELECT_ALL))->IsEnabled()) {
        // The list of all instruments: the next market, all of it.
        wxChoice* markets = picker.GetMarketCombo();
        const wchar_t* text = kAddMarkets[m_pickerMarket++ % std::size(kAddMarkets)];
        markets->SetSelection(markets->FindString(text, true));
        picker.OnMarketChange();
        Click(&picker, IDC_PICKER_SELECT_ALL);
      } else if (list->GetCount() > static_cast<unsigned>(m_pickerItem)) {
        list->SetSelection(m_pickerItem);
        picker.OnSelectionChange();
        m_picked = list->GetString(m_pickerItem).ToStdWstring();
      }
      KvTest::PressButton(picker, wxID_OK);
    });
    m_script.On<CFilterDlg>([this](CFilterDlg& filter) {
      wxListBox* list = filter.GetList();
      for (unsigned i = 0; i < list->GetCount(); ++i)
        if (list->GetString(i).ToStdWstring() == m_filterKeep) {
          list->SetSelection(static_cast<int>(i));
          wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
          event.SetEventObject(list);
          event.SetInt(static_cast<int>(i));
          list->ProcessWindowEvent(event);
        }
      KvTest::PressButton(filter, wxID_OK);
    });
  }

  // Connects by the toolbar's command: the login, then the progress until
  // the initial data are in, the server holding the load open until the
  // dialog has shown what came.
  void Connect(CTerminal& terminal) {
    m_server.HoldPingAnswers(true);
    terminal.Command(ID_FILE_CONNECT);
    m_progressSampler.Stop();
    m_server.HoldPingAnswers(false);
  }

  // A context-menu command of a table view on a row and display column.
  static void ContextCommand(CDataListGrid& grid, int row, int column, const std::wstring& caption) {
    int chosen = wxID_NONE;
    grid.SetPopup([&](wxMenu& menu, const wxPoint&) {
      for (wxMenuItem* item : menu.GetMenuItems())
        if (item->GetItemLabelText().ToStdWstring() == caption && item->IsEnabled()) chosen = item->GetId();
    });
    grid.ShowContextMenu(row, column, wxPoint(1, 1));
    grid.SetPopup(nullptr);
    ASSERT_NE(chosen, wxID_NONE) << wxString(caption).utf8_str();
    wxCommandEvent command(wxEVT_MENU, chosen);
    grid.ProcessWindowEvent(command);
  }

  KvTest::CTempModuleDirectory m_directory;
  KvTest::CScriptedMessageBoxes m_boxes;
  Platform::CWxWindows m_windows;
  Platform::IWindows* m_previousWindows = nullptr;
  KvTest::CTradingServer m_server;
  CDialogScript m_script;
  wxTimer m_progressSampler;
  wxWeakRef<CProgressDlg> m_progress;
  Clock::time_point m_progressStart;
  std::vector<std::wstring> m_progressTexts;
  std::wstring m_loginUser;
  static constexpr const wchar_t* kAddMarkets[] = {L"Акции", L"Фьючерсы"};
  size_t m_pickerMarket = 0;
  int m_pickerItem = 0;
  std::wstring m_picked;
  std::wstring m_filterKeep;
  // The terminal mid-day: quotes, order book, chart.
  std::vector<wxBitmap> m_terminal;
};

TEST_F(TradingDay, FromAFirstStartToTheWorkspaceOfTheNextDay) {
  ScriptDialogs();
  const KvTest::SampleMarket& market = KvTest::GetSampleMarket();
  std::vector<std::wstring> sortedNames;
  std::map<std::string, double> figures;

  {
    CTerminal day;
    ASSERT_TRUE(day.Started());
    CAppController& controller = day.Controller();

    // ---- A first start: the settings, the login and the initial load.
    {
      SCOPED_TRACE("first start");
      EXPECT_FALSE(std::filesystem::exists(m_directory.File("zid_catalog.xml")));
      day.Command(ID_FILE_SETTINGS);
      EXPECT_EQ(m_script.Results<CSettingsDlg>(), std::vector<int>{wxID_OK});
      ASSERT_TRUE(std::filesystem::exists(m_directory.File("zid_config.xml")));
      CProgramConfig saved;
      EXPECT_EQ(saved.GetConnection().m_address, L"127.0.0.1");
      EXPECT_EQ(saved.GetConnection().m_port, m_server.GetPort());
      EXPECT_EQ(saved.GetConnection().m_user, L"user");
      EXPECT_EQ(saved.GetConnection().m_savePassword, 0);

      Connect(day);
      EXPECT_EQ(m_loginUser, L"user");
      EXPECT_EQ(m_script.Results<CConnectionDlg>(), std::vector<int>{wxID_OK});
      EXPECT_EQ(m_script.Results<CProgressDlg>(), std::vector<int>{wxID_OK});
      ASSERT_TRUE(controller.IsDataLoaded());
      // The dialog showed the kilobytes while the load was open.
      ASSERT_FALSE(m_progressTexts.empty());
      EXPECT_NE(m_progressTexts.back(), L"0.0K");
      EXPECT_EQ(m_progressTexts.back().back(), L'K');

      // The catalog came and is kept beside the program, byte for byte.
      ASSERT_TRUE(std::filesystem::exists(m_directory.File("zid_catalog.xml")));
      EXPECT_EQ(KvTest::ReadFile(m_directory.File("zid_catalog.xml")), m_server.GetCatalogXml());
      // Each table was asked for once, the user's own in the envelope.
      const std::vector<std::string> subscribed = m_server.GetSubscribedTables();
      for (const char* table : {"SECURITIES_EQBR", "ORDERS_EQBR", "STOPLOSS_EQBR", "CLIENTS"})
        EXPECT_EQ(std::count(subscribed.begin(), subscribed.end(), table), 1) << table;
      EXPECT_EQ(m_server.Peer().CountFrames(Wire("|101^SECURITIES_EQBR|")), 1u);
      EXPECT_EQ(m_server.Peer().CountFrames(Wire("|500^kv`user.user.kv`1^1^101^ORDERS_EQBR|")), 1u);
      EXPECT_EQ(m_server.Peer().CountFrames(Wire("|100^50`00:00:00|")), 1u);
      EXPECT_TRUE(m_boxes.Shown().empty());
    }

    // ---- Quotes: the instrument list, the snapshot, live prices, sorting and a filter.
    CTableView* quotes = nullptr;
    CDataListGrid* grid = nullptr;
    const int instrumentCount = static_cast<int>(market.instruments.size());
    {
      SCOPED_TRACE("quotes");
      quotes = dynamic_cast<CTableView*>(day.OpenView(ID_QUOTES));
      ASSERT_NE(quotes, nullptr);
      grid = quotes->GetGrid();
      ASSERT_NE(grid, nullptr);
      EXPECT_EQ(grid->GetNumberRows(), 0);
      // The caption bar's "v" of the quotes edits the list of instruments.
      m_pickerMarket = 0;
      day.CaptionButton(IDC_CAPTION_CHOOSE);
      EXPECT_EQ(m_script.Results<CInstrumentsDlg>(), std::vector<int>{wxID_OK});
      EXPECT_EQ(m_script.Results<CInstrumentPickerDlg>(), (std::vector<int>{wxID_OK, wxID_OK}));
      ASSERT_TRUE(Pump([&] { return grid->GetNumberRows() == instrumentCount; })) << grid->GetNumberRows();
      const int nameColumn = DisplayColumn(*grid, "I_NAME");
      ASSERT_GE(nameColumn, 0);
      std::set<std::wstring> names;
      for (const KvTest::SampleInstrument& instrument : market.instruments)
        names.insert(Platform::Cp1251ToWide(instrument.name));
      ASSERT_TRUE(Pump([&] {
        const std::vector<std::wstring> shown = ColumnTexts(*grid, nameColumn);
        return std::set<std::wstring>(shown.begin(), shown.end()) == names;
      }));

      // The market moves: prices change on screen in the rule's colours.
      auto coloured = [&] {
        std::set<unsigned long> colours;
        for (int r = 0; r < grid->GetNumberRows(); ++r) {
          const std::vector<CCellColours>& row = grid->RowColours(r);
          for (const CCellColours& cell : row) colours.insert(cell.background);
        }
        return colours;
      };
      const std::wstring before = GridText(*grid);
      bool moved = false, both = false;
      for (int tick = 0; tick < 60 && !both; ++tick) {
        // Each tick is waited for on its own: measured against the first
        // picture, the wait would end at once after the first change and
        // the later ticks would never be drained.
        const std::wstring shownBefore = GridText(*grid);
        m_server.Tick();
        KvTest::PumpUntil([&] { return GridText(*grid) != shownBefore; }, 100);
        moved = moved || GridText(*grid) != before;
        const std::set<unsigned long> colours = coloured();
        both = colours.count(RGB(0x6F, 0xFF, 0x6F)) > 0 && colours.count(RGB(0xFF, 0x6F, 0x6F)) > 0;
      }
      EXPECT_TRUE(moved);
      EXPECT_TRUE(both) << "no rise and fall colours after the ticks";

      // A header tap sorts by the names, a second one the other way round.
      wxGridEvent click(grid->GetId(), wxEVT_GRID_LABEL_LEFT_CLICK, grid, -1, nameColumn);
      grid->ProcessWindowEvent(click);
      std::vector<std::wstring> shown = ColumnTexts(*grid, nameColumn);
      EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
      grid->ProcessWindowEvent(click);
      shown = ColumnTexts(*grid, nameColumn);
      EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend()));
      EXPECT_EQ(grid->GetListColumns()[nameColumn].image, 2);

      // The filter on the market keeps the shares only.
      const int boardColumn = DisplayColumn(*grid, "TRADEBOARD");
      ASSERT_GE(boardColumn, 0);
      m_filterKeep = grid->GetCellValue(FindRow(*grid, "TRADEBOARD", "EQBR"), boardColumn).ToStdWstring();
      ContextCommand(*grid, 0, boardColumn, CDataListCtrl::kFilterText);
      EXPECT_EQ(m_script.Results<CFilterDlg>(), std::vector<int>{wxID_OK});
      const int shares = static_cast<int>(std::count_if(market.instruments.begin(), market.instruments.end(),
                                                        [](const auto& i) { return i.market == "EQBR"; }));
      EXPECT_EQ(grid->GetNumberRows(), shares);
      for (int r = 0; r < grid->GetNumberRows(); ++r) EXPECT_EQ(grid->GetCellValue(r, boardColumn), m_filterKeep);
      sortedNames = ColumnTexts(*grid, nameColumn);
      EXPECT_TRUE(std::is_sorted(sortedNames.rbegin(), sortedNames.rend()));
      m_terminal.push_back(TerminalImage(*day.Frame()));
      KvTest::SaveBitmapScreenshot(m_terminal.back(), "day_quotes");
    }

    // ---- Orders: a plain order and a stop-loss from the form, one edited, one withdrawn.
    {
      SCOPED_TRACE("orders");
      auto* form = dynamic_cast<COrderEntryView*>(day.OpenView(ID_NEW_ORDER));
      ASSERT_NE(form, nullptr);
      wxWindow* window = form->GetWindow();
      Choose(window, IDC_ORDER_INSTRUMENT, L"Сбербанк");
      Type(window, IDC_ORDER_PRICE, L"250.5");
      Type(window, IDC_ORDER_QUANTITY, L"7");
      Click(window, IDC_OK);
      const std::string order =
          Wire("|500^kv`user.user.kv`1^1^2^NEW_ORDER_EQBR`~1`L01-00000F00~2`B~3`EQBR~4`IVANOV~5`250.5~6`7~7`SBER|");
      EXPECT_TRUE(WaitForFrame(order));
      // Once sent, the form closes.
      EXPECT_TRUE(Pump([&] { return day.Manager().FindByCommand(ID_NEW_ORDER) == nullptr; }));
      ASSERT_TRUE(Pump([&] { return m_server.GetAcceptedOrders().size() == 1; }));
      const uint32_t number = m_server.GetAcceptedOrders()[0];

      form = dynamic_cast<COrderEntryView*>(day.OpenView(ID_NEW_ORDER));
      ASSERT_NE(form, nullptr);
      window = form->GetWindow();
      Check(window, IDC_ORDER_CONDITIONAL, true);
      Choose(window, IDC_ORDER_KIND, L"Стоплосс");
      Choose(window, IDC_CONDITION_INSTRUMENT, L"Газпром");
      Type(window, IDC_CONDITION_PRICE, L"155");
      auto* sell = Item<wxRadioButton>(window, IDC_ORDER_SELL);
      ASSERT_NE(sell, nullptr);
      sell->SetValue(true);
      wxCommandEvent direction(wxEVT_RADIOBUTTON, sell->GetId());
      direction.SetEventObject(sell);
      sell->ProcessWindowEvent(direction);
      Choose(window, IDC_ORDER_INSTRUMENT, L"Газпром");
      Type(window, IDC_ORDER_PRICE, L"154.5");
      Type(window, IDC_ORDER_QUANTITY, L"3");
      Click(window, IDC_OK);
      const std::string stopLoss = Wire(
          "|500^kv`user.user.kv`1^1^2^STOPLOSS_EQBR`~3`EQBR~4`GAZP~6`4~8`1~9`155~12`EQBR~13`GAZP~15`154.5~16`3~17`35"
          "~18`L01-00000F00~19`IVANOV|");
      EXPECT_TRUE(WaitForFrame(stopLoss)) << "last frame: " << m_server.Peer().GetFrames().back();
      EXPECT_TRUE(Pump([&] { return day.Manager().FindByCommand(ID_NEW_ORDER) == nullptr; }));

      // The orders view shows the new order; "Редактировать" withdraws it
      // and, once withdrawn, the form sends its replacement.
      auto* orders = dynamic_cast<CTableView*>(day.OpenView(ID_ORDERS));
      ASSERT_NE(orders, nullptr);
      CDataListGrid* orderGrid = orders->GetGrid();
      ASSERT_TRUE(Pump([&] { return FindKey(*orderGrid, std::to_string(number)) >= 0; }))
          << orderGrid->GetNumberRows() << " " << wxString(GridText(*orderGrid)).utf8_str();
      const int orderRow = FindKey(*orderGrid, std::to_string(number));
      EXPECT_EQ(std::string(orderGrid->GetList().GetRepresentation()->GetBaseField(orderRow, "I_PRICE").ToText()),
                "250.5");
      ContextCommand(*orderGrid, orderRow, 0, L"Редактировать");
      EXPECT_TRUE(WaitForFrame(
          Wire("|500^kv`user.user.kv`1^1^2^WITHDRAW_ORDER_EQBR`~1`" + std::to_string(number) + "~2`L01-00000F00~3`EQBR|")));
      form = dynamic_cast<COrderEntryView*>(day.Manager().FindByCommand(ID_NEW_ORDER));
      ASSERT_NE(form, nullptr);
      window = form->GetWindow();
      ASSERT_TRUE(Pump([&] { return Item<wxWindow>(window, IDC_OK)->IsEnabled(); }));
      EXPECT_EQ(Item<wxTextCtrl>(window, IDC_ORDER_QUANTITY)->GetValue(), "7");
      Type(window, IDC_ORDER_PRICE, L"249.9");
      Click(window, IDC_OK);
      EXPECT_TRUE(WaitForFrame(
          Wire("|500^kv`user.user.kv`1^1^2^NEW_ORDER_EQBR`~1`L01-00000F00~2`B~3`EQBR~4`IVANOV~5`249.9~6`7~7`SBER|")));
      ASSERT_TRUE(Pump([&] { return m_server.GetAcceptedOrders().size() == 2; }));
      const uint32_t replacement = m_server.GetAcceptedOrders()[1];
      EXPECT_TRUE(Pump([&] { return FindKey(*orderGrid, std::to_string(replacement)) >= 0; }));
      // The edited order stays in the view, withdrawn.
      const int edited = FindKey(*orderGrid, std::to_string(number));
      ASSERT_GE(edited, 0);
      EXPECT_EQ(
          std::string(orderGrid->GetList().GetRepresentation()->GetBaseField(edited, "I_ORDER_CONDITION").ToText()),
          "16");

      // The stop-losses view shows the stop-loss; "Снять" withdraws it.
      auto* stops = dynamic_cast<CTableView*>(day.OpenView(ID_STOPLOSSES));
      ASSERT_NE(stops, nullptr);
      CDataListGrid* stopGrid = stops->GetGrid();
      ASSERT_TRUE(Pump([&] { return FindRow(*stopGrid, "I_MARKET_LEVEL", "155") >= 0; }));
      const int stopRow = FindRow(*stopGrid, "I_MARKET_LEVEL", "155");
      const std::string stopKey = RowKey(*stopGrid, stopRow);
      ASSERT_FALSE(stopKey.empty());
      ContextCommand(*stopGrid, stopRow, 0, L"Снять");
      EXPECT_TRUE(
          WaitForFrame(Wire("|500^kv`user.user.kv`1^1^3^STOPLOSS_EQBR`" + stopKey + "~0`" + stopKey + "~7`16|")));
      EXPECT_TRUE(Pump([&] {
        const int row = FindKey(*stopGrid, stopKey);
        return row >= 0 &&
               std::string(stopGrid->GetList().GetRepresentation()->GetBaseField(row, "I_ORDER_CONDITION").ToText()) ==
                   "16";
      }));
      EXPECT_TRUE(m_boxes.Shown().empty());
    }

    // ---- The order book and the chart of an instrument chosen in the picker.
    COrderBookView* book = nullptr;
    CChartView* chart = nullptr;
    {
      SCOPED_TRACE("book and chart");
      m_pickerMarket = 0;
      m_pickerItem = 0;
      book = dynamic_cast<COrderBookView*>(day.OpenView(ID_ORDERBOOK));
      ASSERT_NE(book, nullptr);
      EXPECT_TRUE(book->IsSubscribed());
      // The picker lists short names; the book is of that instrument, by its name.
      std::wstring caption;
      book->GetCaption(caption);
      ASSERT_FALSE(m_picked.empty());
      for (const KvTest::SampleInstrument& instrument : market.instruments) {
        if (Platform::Cp1251ToWide(instrument.code) != m_picked) continue;
        EXPECT_EQ(caption.rfind(Platform::Cp1251ToWide(instrument.name) + L":", 0), 0u) << wxString(caption).utf8_str();
      }
      ASSERT_TRUE(Pump([&] { return book->GetGrid()->GetNumberRows() > 0; }));
      m_terminal.push_back(TerminalImage(*day.Frame()));
      KvTest::SaveBitmapScreenshot(m_terminal.back(), "day_orderbook");
      const std::wstring bookBefore = GridText(*book->GetGrid());
      bool bookMoved = false;
      for (int tick = 0; tick < 60 && !bookMoved; ++tick) {
        m_server.Tick();
        bookMoved = KvTest::PumpUntil([&] { return GridText(*book->GetGrid()) != bookBefore; }, 100);
      }
      EXPECT_TRUE(bookMoved);

      chart = dynamic_cast<CChartView*>(day.OpenView(ID_CHART));
      ASSERT_NE(chart, nullptr);
      ASSERT_TRUE(Pump([&] { return !ChartSeries(*chart).times.empty(); }));
      // Each history bar is four points of its minute, every minute once.
      const SeriesState history = ChartSeries(*chart);
      EXPECT_TRUE(std::is_sorted(history.times.begin(), history.times.end()));
      EXPECT_EQ(std::set<uint32_t>(history.times.begin(), history.times.end()).size() * 4, history.times.size());
      bool chartMoved = false;
      for (int tick = 0; tick < 100 && !chartMoved; ++tick) {
        m_server.Tick();
        chartMoved = KvTest::PumpUntil([&] { return !(ChartSeries(*chart) == history); }, 100);
      }
      EXPECT_TRUE(chartMoved) << "the chart did not follow the trades";
      m_terminal.push_back(TerminalImage(*day.Frame()));
      KvTest::SaveBitmapScreenshot(m_terminal.back(), "day_chart");
      KvTest::SaveBitmapScreenshot(SideBySide(m_terminal), "day_terminal");
    }

    // ---- The connection is lost mid-day, then mid-snapshot; then it is made again.
    {
      SCOPED_TRACE("connection lost");
      const int quoteRows = grid->GetNumberRows();
      const int bookRows = book->GetGrid()->GetNumberRows();
      const size_t points = ChartSeries(*chart).times.size();
      m_server.Peer().CloseConnection();
      ASSERT_TRUE(Pump([&] { return Boxes(CAppController::kConnectionLostText) == 1; }));
      ASSERT_TRUE(Pump([&] { return !controller.IsConnected(); }));
      // A second box would be raised from the queue: once it has run, it would be counted.
      EXPECT_TRUE(KvTest::PumpUntilQueueHasRun());
      EXPECT_EQ(Boxes(CAppController::kConnectionLostText), 1u);
      EXPECT_EQ(grid->GetNumberRows(), quoteRows);
      EXPECT_EQ(book->GetGrid()->GetNumberRows(), bookRows);
      EXPECT_EQ(ChartSeries(*chart).times.size(), points);

      // The next connection drops in the middle of the orders' snapshot: one
      // box, and the progress gives up.
      m_server.SetDropInSnapshotOf("ORDERS_EQBR");
      Connect(day);
      EXPECT_EQ(m_script.Results<CProgressDlg>().back(), wxID_CANCEL);
      EXPECT_TRUE(Pump([&] { return Boxes(CAppController::kConnectionLostText) >= 2; }));
      // A third box would be raised from the queue: once it has run, it would be counted.
      EXPECT_TRUE(KvTest::PumpUntilQueueHasRun());
      EXPECT_EQ(Boxes(CAppController::kConnectionLostText), 2u);
      EXPECT_FALSE(controller.IsDataLoaded());

      // Made again: the views fill as before, each feed and history query once.
      m_server.SetDropInSnapshotOf("");
      Connect(day);
      EXPECT_EQ(m_script.Results<CProgressDlg>().back(), wxID_OK);
      ASSERT_TRUE(controller.IsDataLoaded());
      EXPECT_EQ(Boxes(CAppController::kConnectionLostText), 2u);
      EXPECT_TRUE(Pump([&] { return grid->GetNumberRows() == quoteRows; }));
      EXPECT_TRUE(Pump([&] { return book->GetGrid()->GetNumberRows() > 0; }));
      EXPECT_TRUE(Pump([&] { return ChartSeries(*chart).times.size() >= points; }));
      KvTest::PumpFor(300);
      const std::vector<KvTest::ServerCondition> conditions = m_server.GetConditions();
      std::set<std::tuple<std::string, int, std::string>> distinct;
      for (const KvTest::ServerCondition& c : conditions) distinct.insert({c.table, c.field, c.value});
      EXPECT_EQ(distinct.size(), conditions.size()) << "a condition asked for twice";
      const std::vector<std::string> session = FramesOfThisSession(m_server);
      std::map<std::string, int> requests;
      for (const std::string& frame : session)
        if (frame.rfind(Wire("|120^"), 0) == 0 || frame.rfind(Wire("|122^"), 0) == 0) ++requests[frame];
      for (const auto& [frame, count] : requests) EXPECT_EQ(count, 1) << frame;
      EXPECT_GT(CountStartingWith(session, Wire("|122^")), 0u);
      // Whatever their request ids: one history query for the chart, one
      // current book for the order book, one quote per instrument.
      EXPECT_EQ(CountStartingWith(session, Wire("|120^HISTORY_")), 1u);
      EXPECT_EQ(CountStartingWith(session, Wire("|120^ORDERBOOK_")), 1u);
      EXPECT_EQ(CountStartingWith(session, Wire("|122^QUOTES_")), market.instruments.size());
      // The chart asks only for what came after its last bar: a bar or two more, not the day again.
      const SeriesState again = ChartSeries(*chart);
      EXPECT_TRUE(std::is_sorted(again.times.begin(), again.times.end()));
      EXPECT_LE(again.times.size(), points + 4 * 3) << "the history came twice";
      const std::vector<std::string> subscribed = m_server.GetSubscribedTables();
      EXPECT_EQ(std::set<std::string>(subscribed.begin(), subscribed.end()).size(), subscribed.size());
    }

    // Back to the quotes for the last look and the exit.
    day.Command(ID_QUOTES);
    EXPECT_EQ(day.Manager().GetActiveView(), quotes);
    EXPECT_EQ(ColumnTexts(*grid, DisplayColumn(*grid, "I_NAME")), sortedNames);
    EXPECT_TRUE(controller.IsConnected());
    figures["longest drain gap, ms"] = day.LongestGap();
    figures["longest command to view shown, ms"] = day.LongestCommand();
    day.Exit();
    EXPECT_GE(Boxes(CFrameCommands::kCloseQuestion), 1u);
    EXPECT_TRUE(std::filesystem::exists(m_directory.File("zid_wrksp.xml")));
  }

  // ---- The next start restores the views, sorted and filtered as they were, and the settings.
  {
    SCOPED_TRACE("next start");
    CTerminal next;
    ASSERT_TRUE(next.Started());
    CAppController& controller = next.Controller();
    EXPECT_EQ(controller.GetConfig()->GetConnection().m_address, L"127.0.0.1");
    EXPECT_EQ(controller.GetConfig()->GetConnection().m_port, m_server.GetPort());
    EXPECT_EQ(controller.GetConfig()->GetConnection().m_user, L"user");
    EXPECT_EQ(controller.GetConfig()->GetInstruments().size(), 2u);
    for (int id : {ID_QUOTES, ID_ORDERS, ID_STOPLOSSES, ID_ORDERBOOK, ID_CHART})
      EXPECT_NE(next.Manager().FindByCommand(id), nullptr) << id;
    auto* quotes = dynamic_cast<CTableView*>(next.Manager().FindByCommand(ID_QUOTES));
    ASSERT_NE(quotes, nullptr);
    EXPECT_EQ(next.Manager().GetActiveView(), quotes);
    Connect(next);
    ASSERT_TRUE(controller.IsDataLoaded());
    CDataListGrid* grid = quotes->GetGrid();
    ASSERT_NE(grid, nullptr);
    const int nameColumn = DisplayColumn(*grid, "I_NAME");
    ASSERT_GE(nameColumn, 0);
    EXPECT_TRUE(Pump([&] { return ColumnTexts(*grid, nameColumn) == sortedNames; }));
    EXPECT_EQ(grid->GetListColumns()[nameColumn].image, 2);
    auto* book = dynamic_cast<COrderBookView*>(next.Manager().FindByCommand(ID_ORDERBOOK));
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->IsSubscribed());
    KvTest::SaveBitmapScreenshot(TerminalImage(*next.Frame()), "day_next_start");
    figures["longest drain gap of the next start, ms"] = next.LongestGap();
    next.Exit();
  }

  for (const auto& [name, value] : figures) std::printf("figure: %s %.1f\n", name.c_str(), value);
  // A window that stops answering for this long is frozen, whatever the build.
  for (const auto& [name, value] : figures) EXPECT_LT(value, KvTest::kHungMs) << name;
}

}  // namespace
