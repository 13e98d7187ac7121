/*
 * Tests, under wxWidgets, that the window manager places views in a client window below a caption
 * bar whose buttons switch between the views and close them. A stub factory gives the manager the
 * client window and makes panel views that take their name from the config node. The fixture
 * installs the wx windows layer before any window is built and restores the previous layer in
 * TearDown. Open adds a view and binds a command to it. Press sends a button event straight to one
 * of the bar's buttons, as a click would.
 */
#include "app/frame/WindowManager.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "app/frame/ViewCaptionBar.h"
#include "app/res/Resource.h"
#include "platform/wx/WxIds.h"
#include "platform/wx/WxWindows.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

// A view that is a plain panel with its name on it.
class CPanelView : public IWorkspaceView {
 public:
  std::unique_ptr<CConfigNode> SaveState() override { return CConfigNode::Create("table"); }
  bool RestoreState(CConfigNode* node) override {
    m_name = node->GetAttribute("name");
    return true;
  }
  void Create(CConfigNode* node, HWND parent, const RECT& rect) override {
    // The name is restored first so that the label drawn below can show it.
    RestoreState(node);
    m_panel = new wxPanel(Platform::FromHwnd(parent), wxID_ANY, wxPoint(rect.left, rect.top),
                          wxSize(rect.right - rect.left, rect.bottom - rect.top));
    new wxStaticText(m_panel, wxID_ANY, wxString::FromUTF8(m_name), wxPoint(10, 10));
  }
  HWND GetHwnd() override { return Platform::ToHwnd(m_panel); }
  void GetCaption(std::wstring& caption) override { caption = wxString::FromUTF8(m_name).ToStdWstring(); }

 private:
  std::string m_name;
  wxPanel* m_panel = nullptr;
};

class CClientFactory : public IViewFactory {
 public:
  explicit CClientFactory(wxWindow* client) : m_client(client) {}
  HWND GetMainWindow() override { return Platform::ToHwnd(m_client); }
  std::unique_ptr<IWorkspaceView> CreateView(CConfigNode*) override { return std::make_unique<CPanelView>(); }

 private:
  wxWindow* m_client;
};

class WindowManagerWxTest : public testing::Test {
 protected:
  void SetUp() override {
    // SetWindows returns the layer it replaces; TearDown hands it back, so the order of the two
    // calls matters.
    m_previous = Platform::SetWindows(&m_windows);
    m_frame = new wxFrame(nullptr, wxID_ANY, "KvClient");
    m_frame->SetClientSize(240, 300);
    m_client = new wxWindow(m_frame, wxID_ANY);
    m_frame->Show();
    // Pumping until the frame is laid out gives the client window its 240x300 size, which the
    // height checks in the tests depend on.
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*m_frame)) << "the frame is never laid out";
    m_factory = std::make_unique<CClientFactory>(m_client);
    m_manager = std::make_unique<CWindowManager>(m_factory.get(), RECT{});
  }
  void TearDown() override {
    // The manager is dropped first, while the windows of its views still exist.
    m_manager.reset();
    KvTest::DestroyAllTopLevels();
    Platform::SetWindows(m_previous);
  }
  IWorkspaceView* Open(const char* name, int command) {
    auto node = CConfigNode::Create("table");
    node->SetAttribute("name", std::string_view(name));
    IWorkspaceView* view = m_manager->AddView(node.get());
    m_manager->BindCommand(view, command);
    return view;
  }
  CViewCaptionBar* Bar() {
    // Returns null until a view has made the bar.
    return static_cast<CViewCaptionBar*>(m_client->FindWindow(Platform::ToWxId(IDD_CAPTIONBAR)));
  }
  void Press(int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    // The event object is set so that handlers which read it see the button.
    click.SetEventObject(Bar()->GetButton(id));
    Bar()->GetButton(id)->ProcessWindowEvent(click);
  }

  Platform::CWxWindows m_windows;
  Platform::IWindows* m_previous = nullptr;
  wxFrame* m_frame = nullptr;
  wxWindow* m_client = nullptr;
  std::unique_ptr<CClientFactory> m_factory;
  std::unique_ptr<CWindowManager> m_manager;
};

TEST_F(WindowManagerWxTest, ViewsSitBelowTheCaptionBarWhoseButtonsSwitchAndClose) {
  IWorkspaceView* quotes = Open("Котировки", ID_QUOTES);
  IWorkspaceView* portfolio = Open("Портфель", ID_PORTFOLIO);
  ASSERT_NE(Bar(), nullptr);
  wxWindow* portfolioWindow = Platform::FromHwnd(portfolio->GetHwnd());
  EXPECT_EQ(portfolioWindow->GetPosition().y, Bar()->GetHeight());
  // A 300 px client with a 30 px bar leaves the view 270 px.
  EXPECT_EQ(portfolioWindow->GetSize().y, 300 - Bar()->GetHeight());
  EXPECT_TRUE(portfolioWindow->IsShown());
  // Only the view opened last is shown.
  EXPECT_FALSE(Platform::FromHwnd(quotes->GetHwnd())->IsShown());
  EXPECT_EQ(Bar()->GetTitle(), wxString(L"Портфель"));
  EXPECT_FALSE(Bar()->GetButton(IDC_CAPTION_CHOOSE)->IsShown());

  // Next leads from the view opened last to the one before it.
  Press(IDC_CAPTION_NEXT);
  EXPECT_EQ(m_manager->GetActiveView(), quotes);
  EXPECT_EQ(Bar()->GetTitle(), wxString(L"Котировки"));
  EXPECT_TRUE(Bar()->GetButton(IDC_CAPTION_CHOOSE)->IsShown());
  KvTest::SaveScreenshot(m_frame, "workspace_quotes");

  Press(IDC_CAPTION_CLOSE);
  EXPECT_EQ(m_manager->GetActiveView(), portfolio);
  EXPECT_TRUE(portfolioWindow->IsShown());
  Press(IDC_CAPTION_CLOSE);
  EXPECT_EQ(m_manager->GetActiveView(), nullptr);
  EXPECT_EQ(Bar()->GetTitle(), wxString(""));
  // Once both views are closed, only the bar is left in the client window.
  EXPECT_EQ(m_client->GetChildren().size(), 1u);  // the bar alone
}

TEST_F(WindowManagerWxTest, DestroyingTheWorkspaceTakesItsWindowsAndBarAway) {
  Open("a", ID_TRADES);
  Open("b", ID_ORDERS);
  EXPECT_EQ(m_client->GetChildren().size(), 3u);
  m_manager->DestroyWorkspace();
  // Children are destroyed later by the event loop, so the test pumps until the client window is
  // empty.
  EXPECT_TRUE(KvTest::PumpUntil([&] { return m_client->GetChildren().empty(); }));
}

}  // namespace
