/*
 * Forwards the workspace commands to its CWorkspace, which is created on restore or on the first
 * added view; while there is none, each forwarder does nothing or gives null or 0. As the caption
 * bar's command target, it also receives the bar's buttons through the same forwarders. It gives
 * the workspace the views' rectangle and the caption bar widget.
 */
#include "app/frame/WindowManager.h"

#include "app/frame/ViewCaptionBar.h"
#include "platform/Window.h"
#include "platform/wx/WxWindows.h"

CWindowManager::CWindowManager(IViewFactory* factory, const RECT& rect)
    : m_factory(factory), m_rect(rect) {}

CWindowManager::~CWindowManager() = default;

std::unique_ptr<CConfigNode> CWindowManager::SaveState() {
  auto node = CConfigNode::Create("winmanager");
  if (m_workspace) {
    // A workspace that saves nothing leaves the "winmanager" node without children.
    if (std::unique_ptr<CConfigNode> workspace = m_workspace->SaveState())
      node->AddChild(std::move(workspace));
  }
  return node;
}

bool CWindowManager::RestoreState(CConfigNode* node) {
  // The old workspace goes first, so its views' windows and caption bar are destroyed before the
  // new one creates its own.
  DestroyWorkspace();
  CreateWorkspace();
  // A null node still leaves a new, empty workspace, since the workspace treats a null node as
  // nothing to restore.
  return m_workspace->RestoreState(node != nullptr ? node->GetChild(0) : nullptr);
}

void CWindowManager::DestroyWorkspace() { m_workspace.reset(); }

void CWindowManager::CreateWorkspace() { m_workspace = std::make_unique<CWorkspace>(this); }

IWorkspaceView* CWindowManager::AddView(CConfigNode* node) {
  // Without a saved workspace the first view opened starts one.
  if (!m_workspace) CreateWorkspace();
  return m_workspace->AddView(node);
}

void CWindowManager::CloseWindow() {
  if (m_workspace) m_workspace->CloseWindow();
}

void CWindowManager::Activate(IWorkspaceView* view) {
  if (m_workspace) m_workspace->Activate(view);
}

void CWindowManager::Next() {
  if (m_workspace) m_workspace->Next();
}

void CWindowManager::Previous() {
  if (m_workspace) m_workspace->Previous();
}

void CWindowManager::ChooseInstrument() {
  if (m_choose) m_choose();
}

IWorkspaceView* CWindowManager::GetActiveView() const {
  return m_workspace ? m_workspace->GetActiveView() : nullptr;
}

int CWindowManager::GetActiveId() const { return m_workspace ? m_workspace->GetActiveId() : 0; }

void CWindowManager::BindCommand(IWorkspaceView* view, int id) {
  if (m_workspace) m_workspace->BindCommand(view, id);
}

IWorkspaceView* CWindowManager::FindByCommand(int id) const {
  return m_workspace ? m_workspace->FindByCommand(id) : nullptr;
}

RECT CWindowManager::GetViewRect() {
  // Read again on each call so new views fit the main window's current client size; the rectangle
  // given to the constructor is overwritten here.
  GetClientRect(m_factory->GetMainWindow(), &m_rect);
  return m_rect;
}

std::unique_ptr<ICaptionBar> CWindowManager::CreateCaptionBar(HWND parent) {
  // The bar is a child of the main window, with this manager receiving its commands; the owner's
  // weak reference turns null if the main window destroys the bar first.
  return std::make_unique<CViewCaptionBarOwner>(new CViewCaptionBar(Platform::FromHwnd(parent), this));
}
