/*
 * Stands in for the platform and the view side of CWindowManager so its logic runs without real
 * windows. CFakeWindows installs itself as the platform's window layer for its lifetime. Each
 * CFakeView adds itself to its factory's live list when made and erases itself when deleted, so
 * the list holds the live views in creation order. CTestWindowManager hands out caption bars that
 * all write into one CaptionRecord, which is cleared whenever a bar is made.
 */
#pragma once
// Fakes for the window manager's tests: windows that only remember whether
// they are shown, views over them, a factory that makes views by node name,
// and a caption bar that records what it is told.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/frame/WindowManager.h"
#include "controller/ViewFactory.h"
#include "platform/Window.h"

namespace KvTest {

class CFakeWindows : public Platform::IWindows {
 public:
  // The layer in place before is kept and put back on destruction, so this fake must outlive
  // anything that calls the platform through it.
  CFakeWindows() : m_previous(Platform::SetWindows(this)) {}
  ~CFakeWindows() override { Platform::SetWindows(m_previous); }
  void Show(HWND window, bool show) override {
    if (show) m_visible.insert(window); else m_visible.erase(window);
  }
  bool IsVisible(HWND window) override { return m_visible.count(window) != 0; }
  void Focus(HWND window) override { m_focused = window; }
  HWND Focused() const { return m_focused; }
  // A destroyed window is also hidden, so it no longer counts as visible.
  void Destroy(HWND window) override {
    m_visible.erase(window);
    m_destroyed.insert(window);
  }
  // A fixed 240 by 268 client area; with the bar's height of 20 this gives the view rectangles the
  // tests expect.
  RECT GetClientRect(HWND) override { return RECT{0, 0, 240, 268}; }
  bool IsDestroyed(HWND window) const { return m_destroyed.count(window) != 0; }

 private:
  std::set<HWND> m_visible;
  std::set<HWND> m_destroyed;
  HWND m_focused = nullptr;
  Platform::IWindows* m_previous;
};

class CFakeView : public IWorkspaceView {
 public:
  explicit CFakeView(std::string type, std::vector<CFakeView*>* alive)
      : m_type(std::move(type)), m_alive(alive) { m_alive->push_back(this); }
  // The live list is borrowed and must outlive every view made for it.
  ~CFakeView() override { std::erase(*m_alive, this); }
  // Only the type and name are written here; the id and active attributes in the saved text come
  // from the manager.
  std::unique_ptr<CConfigNode> SaveState() override {
    auto node = CConfigNode::Create(m_type);
    if (!m_name.empty()) node->SetAttribute("name", m_name);
    return node;
  }
  bool RestoreState(CConfigNode* node) override {
    m_name = node->GetAttribute("name");
    return true;
  }
  void Create(CConfigNode* node, HWND parent, const RECT& rect) override {
    m_parent = parent;
    m_rect = rect;
    RestoreState(node);
  }
  // The handle is the address of a member, so it differs for each view and stays stable for the
  // view's life; it is never a real window.
  HWND GetHwnd() override { return &m_window; }
  // The name is widened char by char, which is correct for the ASCII names the tests use.
  void GetCaption(std::wstring& caption) override { caption.assign(m_name.begin(), m_name.end()); }
  const std::string& Name() const { return m_name; }
  const RECT& Rect() const { return m_rect; }

 private:
  std::string m_type;
  std::string m_name;
  std::vector<CFakeView*>* m_alive;
  HWND m_parent = nullptr;
  RECT m_rect{};
  int m_window = 0;
};

class CFakeViewFactory : public IViewFactory {
 public:
  HWND GetMainWindow() override { return &m_mainWindow; }
  std::unique_ptr<IWorkspaceView> CreateView(CConfigNode* node) override {
    // Any other element name gets nullptr, which is how an unknown node is refused.
    static const std::set<std::string> kTypes = {"table", "order", "orderbook", "graph"};
    if (kTypes.count(node->GetName()) == 0) return nullptr;
    return std::make_unique<CFakeView>(node->GetName(), &m_alive);
  }
  std::vector<CFakeView*> m_alive;

 private:
  int m_mainWindow = 0;
};

struct CaptionRecord {
  std::wstring title;
  // Starts true, so a false seen later shows that the manager hid the button.
  bool chooseShown = true;
};

class CFakeCaptionBar : public ICaptionBar {
 public:
  explicit CFakeCaptionBar(CaptionRecord* record) : m_record(record) {}
  void SetTitle(const std::wstring& title) override { m_record->title = title; }
  void ShowChooseButton(bool show) override { m_record->chooseShown = show; }
  int GetHeight() const override { return 20; }

 private:
  CaptionRecord* m_record;
};

class CTestWindowManager : public CWindowManager {
 public:
  CTestWindowManager(IViewFactory* factory, CaptionRecord* record)
      : CWindowManager(factory, RECT{}), m_record(record) {}
  // Every workspace gets a new bar, which starts empty.
  std::unique_ptr<ICaptionBar> CreateCaptionBar(HWND) override {
    *m_record = CaptionRecord{};
    return std::make_unique<CFakeCaptionBar>(m_record);
  }

 private:
  CaptionRecord* m_record;
};

}  // namespace KvTest
