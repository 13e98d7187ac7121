#pragma once
// What the frame's tests share: a controller started on the trading server's
// sample catalog in a temporary program directory, a view registry whose
// views remember the node they were made from (plain panels when they have
// a parent window), and the trading server to connect to.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/panel.h>
#include <wx/stattext.h>

#include "app/frame/ViewRegistry.h"
#include "controller/AppController.h"
#include "tests/controller/ControllerFixture.h"
#include "tests/controller/PointAtServer.h"
#include "tests/peer/SampleCatalog.h"
#include "tests/peer/TradingServer.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempModuleDirectory.h"
#include "tests/support/Timeouts.h"
#include "platform/wx/WxWindows.h"

namespace KvTest {

// A view that keeps its node; a panel with the node's name on it when it has
// a parent window, a handle of its own otherwise.
class CNodeView : public IWorkspaceView {
 public:
  explicit CNodeView(int* restores = nullptr) : m_restores(restores) {}
  ~CNodeView() override = default;
  std::unique_ptr<CConfigNode> SaveState() override { return m_node ? m_node->Clone() : nullptr; }
  bool RestoreState(CConfigNode* node) override {
    m_node = node->Clone();
    m_node->RemoveAttribute("id");
    m_node->RemoveAttribute("active");
    if (m_restores != nullptr) ++*m_restores;
    return true;
  }
  void Create(CConfigNode* node, HWND parent, const RECT& rect) override {
    if (parent != nullptr) {
      m_panel = new wxPanel(Platform::FromHwnd(parent), wxID_ANY, wxPoint(rect.left, rect.top),
                            wxSize(rect.right - rect.left, rect.bottom - rect.top));
      new wxStaticText(m_panel, wxID_ANY, wxString::FromUTF8(node->GetName()), wxPoint(10, 10));
    }
    RestoreState(node);
  }
  HWND GetHwnd() override { return m_panel != nullptr ? Platform::ToHwnd(m_panel) : static_cast<HWND>(this); }
  void GetCaption(std::wstring& caption) override {
    caption = m_node ? wxString::FromUTF8(m_node->GetName()).ToStdWstring() : L"";
  }
  CConfigNode* Node() const { return m_node.get(); }

 private:
  int* m_restores;
  std::unique_ptr<CConfigNode> m_node;
  wxPanel* m_panel = nullptr;
};

// Every view kind made as a CNodeView; counts what it made.
inline void RegisterNodeViews(CViewRegistry& views, std::vector<EViewKind>& made, int* restores = nullptr) {
  for (EViewKind kind : {EViewKind::kTable, EViewKind::kOrderEntry, EViewKind::kOrderBook, EViewKind::kChart}) {
    views.Register(kind, [&made, kind, restores](COrderBookFeed*) {
      made.push_back(kind);
      return std::make_unique<CNodeView>(restores);
    });
  }
}

// Drains as timer 1 does until the condition holds or the time runs out.
inline bool DrainUntil(CAppController& controller, const std::function<bool()>& done, DWORD ms = kMustHappenMs) {
  return PumpUntil(controller, done, ms);
}

inline size_t CountBoxes(const CScriptedMessageBoxes& boxes, const std::wstring& text) {
  size_t count = 0;
  for (const ShownBox& box : boxes.Shown())
    if (box.text == text) ++count;
  return count;
}

// The controller of a test: its files in a temporary program directory that
// holds the sample catalog; started, with the registry's views.
class CFrameTestBase {
 public:
  CFrameTestBase() {
    WriteFile(m_directory.File("zid_catalog.xml"), SampleCatalogXml());
    RegisterNodeViews(m_views, m_made, &m_restores);
    m_controller.SetViewMaker(&m_views);
    m_controller.Init();
  }
  ~CFrameTestBase() { m_controller.Shutdown(); }

  CTempModuleDirectory m_directory;
  CScriptedMessageBoxes m_boxes;
  CViewRegistry m_views;
  std::vector<EViewKind> m_made;
  int m_restores = 0;
  CAppController m_controller;
};

}  // namespace KvTest
