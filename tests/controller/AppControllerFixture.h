#pragma once
// The application controller's tests: fakes of what lives above it (views,
// window manager, combo boxes, window texts), a controller that starts from
// the trading server's sample catalog in a temporary program directory, and
// a session against the trading server.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controller/AppController.h"
#include "controller/ComboSink.h"
#include "controller/WindowTextSource.h"
#include "tests/controller/ControllerFixture.h"
#include "tests/peer/SampleCatalog.h"
#include "tests/peer/TradingServer.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempModuleDirectory.h"

namespace KvTest {

// A view that keeps the node it was made from and gives it back.
class CFakeView : public IWorkspaceView {
 public:
  explicit CFakeView(EViewKind kind, std::function<void()> onDestroy = {})
      : m_kind(kind), m_onDestroy(std::move(onDestroy)) {}
  ~CFakeView() override {
    if (m_onDestroy) m_onDestroy();
  }
  std::unique_ptr<CConfigNode> SaveState() override { return m_node ? m_node->Clone() : nullptr; }
  bool RestoreState(CConfigNode* node) override {
    m_node = node ? node->Clone() : nullptr;
    if (m_node) {
      m_node->RemoveAttribute("id");
      m_node->RemoveAttribute("active");
    }
    return true;
  }
  void Create(CConfigNode* node, HWND, const RECT&) override { RestoreState(node); }
  HWND GetHwnd() override { return this; }
  void GetCaption(std::wstring& caption) override { caption = L"fake"; }

  EViewKind m_kind;
  std::unique_ptr<CConfigNode> m_node;
  std::function<void()> m_onDestroy;
};

// The window manager's part the controller relies on: views in opening
// order, each with the command it is bound to, written and read as the
// "winmanager" node with one "workspace" child.
class CFakeWindowManager : public IWindowManager {
 public:
  explicit CFakeWindowManager(IViewFactory* factory) : m_factory(factory) {}

  std::unique_ptr<CConfigNode> SaveState() override {
    auto manager = std::make_unique<CConfigNode>("winmanager");
    CConfigNode* workspace = manager->AddNewChild("workspace");
    for (const Entry& entry : m_entries) {
      std::unique_ptr<CConfigNode> node = entry.view->SaveState();
      if (!node) continue;
      node->SetAttributeLong("id", entry.id);
      workspace->AddChild(std::move(node));
    }
    return manager;
  }
  bool RestoreState(CConfigNode* node) override {
    m_entries.clear();
    ++m_restores;
    CConfigNode* workspace = node ? node->GetChild(0) : nullptr;
    if (workspace == nullptr) return true;
    for (int i = 0; i < workspace->GetChildCount(); ++i) {
      CConfigNode* child = workspace->GetChild(i);
      if (!child->HasAttribute("id")) continue;
      if (IWorkspaceView* view = AddView(child)) BindCommand(view, child->GetAttributeLong("id", 0));
    }
    return true;
  }
  void CreateWorkspace() override { ++m_workspacesCreated; }
  IWorkspaceView* AddView(CConfigNode* node) override {
    std::unique_ptr<IWorkspaceView> view = m_factory->CreateView(node);
    if (!view) return nullptr;
    view->Create(node, m_factory->GetMainWindow(), RECT{});
    m_entries.push_back({std::move(view), 0});
    m_active = m_entries.back().view.get();
    return m_active;
  }
  void Activate(IWorkspaceView* view) override {
    m_active = view;
    ++m_activations;
  }
  void BindCommand(IWorkspaceView* view, int id) override {
    for (Entry& entry : m_entries)
      if (entry.view.get() == view) entry.id = id;
  }
  IWorkspaceView* FindByCommand(int id) const override {
    for (const Entry& entry : m_entries)
      if (entry.id == id) return entry.view.get();
    return nullptr;
  }

  struct Entry {
    std::unique_ptr<IWorkspaceView> view;
    int id;
  };
  IViewFactory* m_factory;
  std::vector<Entry> m_entries;
  IWorkspaceView* m_active = nullptr;
  int m_activations = 0;
  int m_restores = 0;
  int m_workspacesCreated = 0;
};

class CFakeViewMaker : public IViewMaker {
 public:
  std::unique_ptr<IWorkspaceView> MakeView(EViewKind kind, COrderBookFeed* feed) override {
    m_made.push_back(kind);
    m_feeds.push_back(feed);
    for (EViewKind refused : m_refused)
      if (refused == kind) return nullptr;
    return std::make_unique<CFakeView>(kind, m_onDestroy);
  }
  std::unique_ptr<IWindowManager> MakeWindowManager(IViewFactory* factory, const RECT&) override {
    auto manager = std::make_unique<CFakeWindowManager>(factory);
    m_manager = manager.get();
    return manager;
  }

  std::vector<EViewKind> m_made;
  std::vector<COrderBookFeed*> m_feeds;
  std::vector<EViewKind> m_refused;
  std::function<void()> m_onDestroy;
  CFakeWindowManager* m_manager = nullptr;
};

// A combo box that records the calls; a sorted one (here in descending
// order, so later items go before earlier ones) inserts where the text sorts
// and answers that index.
class CFakeCombo : public IComboSink {
 public:
  explicit CFakeCombo(bool sorted = false) : m_sorted(sorted) {}
  void ResetContent() override {
    m_items.clear();
    m_calls.push_back("reset");
  }
  void SetRedraw(bool redraw) override { m_calls.push_back(redraw ? "redraw on" : "redraw off"); }
  int AddString(const std::wstring& text) override {
    auto at = m_items.end();
    if (m_sorted) at = std::upper_bound(m_items.begin(), m_items.end(), text, std::greater<>());
    const int index = static_cast<int>(at - m_items.begin());
    m_items.insert(at, text);
    m_calls.push_back("add");
    return index;
  }
  void SetCurSel(int index) override {
    m_selected = index;
    m_calls.push_back("select " + std::to_string(index));
  }
  void Update() override { m_calls.push_back("update"); }

  std::wstring Selected() const {
    return m_selected >= 0 && static_cast<size_t>(m_selected) < m_items.size() ? m_items[m_selected] : L"";
  }

  bool m_sorted;
  std::vector<std::wstring> m_items;
  std::vector<std::string> m_calls;
  int m_selected = -1;
};

class CFakeWindowText : public IWindowTextSource {
 public:
  explicit CFakeWindowText(std::wstring text) : m_text(std::move(text)) {}
  std::wstring GetWindowText(size_t maxChars) override { return m_text.substr(0, maxChars); }
  std::wstring m_text;
};

// Started on the sample catalog stored in the program directory, with the
// fakes above; no connection yet.
class AppControllerTest : public ::testing::Test {
 protected:
  // Stands for a directory in the catalog file's place, which no file can replace.
  static constexpr const char* kCatalogDirectory = "directory";

  explicit AppControllerTest(const std::string& catalog = SampleCatalogXml()) {
    if (!catalog.empty() && catalog != kCatalogDirectory) WriteFile(CatalogFile(), catalog);
    m_controller.SetViewMaker(&m_maker);
    m_controller.Init();
    // After the start, which would have kept it aside as an unreadable catalog.
    if (catalog == kCatalogDirectory) std::filesystem::create_directories(CatalogFile() / "inside");
  }

  std::filesystem::path CatalogFile() const { return m_directory.File("zid_catalog.xml"); }
  std::filesystem::path WorkspaceFile() const { return m_directory.File("zid_wrksp.xml"); }
  void Deliver(const std::string& frame) { KvTest::Deliver(m_controller, frame); }
  // Frames one by one, as the reader cuts them.
  void DeliverFrames(const std::string& frames) {
    size_t start = 0;
    while (start < frames.size()) {
      const size_t end = frames.find(FS, start + 1);
      if (end == std::string::npos) return;
      Deliver(frames.substr(start, end - start + 1));
      start = end + 1;
    }
  }
  KvDb2::CTable& Table(const std::string& name) { return m_controller.GetDataSource()->FindTable(name); }

  CTempModuleDirectory m_directory;
  CScriptedMessageBoxes m_boxes;
  CFakeViewMaker m_maker;
  CAppController m_controller;
};

// Frames the peer received that start with the prefix.
inline std::vector<std::string> FramesStartingWith(CLoopbackPeer& peer, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& frame : peer.GetFrames())
    if (frame.compare(0, prefix.size(), prefix) == 0) found.push_back(frame);
  return found;
}

}  // namespace KvTest
