/*
 * Keeps the open views with their command ids in opening order and shows one at a time below the
 * caption bar. ActivateAt is the one path that hides the others, shows and focuses a view, sets
 * the title and decides whether "v" shows. Next, Previous, CloseWindow and GetActiveId start from
 * the first visible view, not from m_active. Saving writes each view's node with its id and an
 * active flag; restoring replays those nodes through AddView and then activates the flagged view.
 */
#include "app/frame/Workspace.h"

#include <exception>

#include "app/frame/WindowManager.h"
#include "controller/ViewCommands.h"
#include "foundation/Exception.h"
#include "platform/Window.h"

namespace {

constexpr char kNodeName[] = "workspace";
constexpr char kIdAttribute[] = "id";
constexpr char kActiveAttribute[] = "active";

}  // namespace

CWorkspace::CWorkspace(CWindowManager* manager) : m_manager(manager) {
  // Without a main window no caption bar is made, and every caption update below is skipped.
  if (HWND parent = m_manager->GetFactory()->GetMainWindow()) {
    m_captionBar = m_manager->CreateCaptionBar(parent);
    // Hidden until a view whose id allows it is activated.
    if (m_captionBar) m_captionBar->ShowChooseButton(false);
  }
}

CWorkspace::~CWorkspace() {
  for (auto& entry : m_entries) DestroyWindow(entry.view->GetHwnd());
}

IWorkspaceView* CWorkspace::AddView(CConfigNode* node) {
  std::unique_ptr<IWorkspaceView> view = m_manager->GetFactory()->CreateView(node);
  if (!view) return nullptr;
  RECT rect = m_manager->GetViewRect();
  // Views start below the bar so it never covers them: with a 20-pixel bar and a client area 600
  // high, views span from 20 to 600.
  if (m_captionBar) rect.top += m_captionBar->GetHeight();
  view->Create(node, m_manager->GetFactory()->GetMainWindow(), rect);
  IWorkspaceView* added = view.get();
  // The node is read here for its id, so AddView needs a non-null node once the factory has made a
  // view.
  m_entries.push_back({std::move(view), node->GetAttributeLong(kIdAttribute, 0)});
  // The new view is last, so it is the one shown.
  ActivateAt(GetViewCount() - 1);
  return added;
}

void CWorkspace::ActivateAt(int index) {
  // Every other view is hidden first; with an index out of range, such as -1, all views are hidden
  // and nothing else changes.
  for (int i = 0; i < GetViewCount(); ++i)
    if (i != index) ShowWindow(m_entries[i].view->GetHwnd(), SW_HIDE);
  if (index < 0 || index >= GetViewCount()) return;
  IWorkspaceView* view = m_entries[index].view.get();
  ShowWindow(view->GetHwnd(), SW_SHOW);
  // The keys go to the view shown: its list walks its rows at once.
  SetFocus(view->GetHwnd());
  std::wstring caption;
  view->GetCaption(caption);
  SetTitle(caption);
  // After the hiding above, the first visible view is the one at index, so its id decides the "v"
  // button.
  ApplyChooseRule(GetActiveId());
  m_active = index;
}

void CWorkspace::Activate(IWorkspaceView* view) {
  // Views are matched by pointer; a view that is not in the list changes nothing.
  for (int i = 0; i < GetViewCount(); ++i)
    if (m_entries[i].view.get() == view) ActivateAt(i);
}

int CWorkspace::FirstVisible() const {
  for (int i = 0; i < GetViewCount(); ++i)
    if (IsWindowVisible(m_entries[i].view->GetHwnd())) return i;
  return -1;
}

void CWorkspace::Next() {
  const int visible = FirstVisible();
  if (visible < 0) return;
  // Wraps around: with three views and the third shown, Next shows the first.
  ActivateAt(visible + 1 < GetViewCount() ? visible + 1 : 0);
}

void CWorkspace::Previous() {
  const int visible = FirstVisible();
  if (visible < 0) return;
  // With the first view shown, Previous shows the last.
  ActivateAt(visible > 0 ? visible - 1 : GetViewCount() - 1);
}

void CWorkspace::CloseWindow() {
  const int visible = FirstVisible();
  if (visible < 0) return;
  // The window goes before the entry, whose erasure deletes the view object.
  DestroyWindow(m_entries[visible].view->GetHwnd());
  m_entries.erase(m_entries.begin() + visible);
  // With no views left there is nothing to show, so the title clears and "v" hides.
  if (m_entries.empty()) {
    SetTitle(L"");
    ApplyChooseRule(0);
    return;
  }
  // Shows the view that moved into the closed slot, or else the new last one: closing index 2 of 3
  // shows index 1.
  ActivateAt(visible < GetViewCount() ? visible : GetViewCount() - 1);
}

IWorkspaceView* CWorkspace::GetActiveView() const {
  if (m_active < 0 || m_active >= GetViewCount()) return nullptr;
  return m_entries[m_active].view.get();
}

int CWorkspace::GetActiveId() const {
  const int visible = FirstVisible();
  return visible < 0 ? 0 : m_entries[visible].id;
}

void CWorkspace::BindCommand(IWorkspaceView* view, int id) {
  for (auto& entry : m_entries) {
    if (entry.view.get() != view) continue;
    entry.id = id;
    // Only the shown view's id drives the "v" button; binding a hidden view just records the id.
    if (IsWindowVisible(view->GetHwnd())) ApplyChooseRule(id);
    return;
  }
}

IWorkspaceView* CWorkspace::FindByCommand(int id) const {
  for (const auto& entry : m_entries)
    if (entry.id == id) return entry.view.get();
  return nullptr;
}

std::unique_ptr<CConfigNode> CWorkspace::SaveState() {
  auto node = CConfigNode::Create(kNodeName);
  for (int i = 0; i < GetViewCount(); ++i) {
    std::unique_ptr<CConfigNode> child = m_entries[i].view->SaveState();
    // Views that save nothing are left out of the node.
    if (!child) continue;
    child->SetAttributeLong(kIdAttribute, m_entries[i].id);
    if (i == m_active) child->SetAttributeLong(kActiveAttribute, 1);
    node->AddChild(std::move(child));
  }
  return node;
}

bool CWorkspace::RestoreState(CConfigNode* node) {
  // Nothing saved is a successful, empty restore.
  if (node == nullptr || node->GetChildCount() == 0) return true;
  IWorkspaceView* active = nullptr;
  for (int i = 0; i < node->GetChildCount(); ++i) {
    CConfigNode* child = node->GetChild(i);
    // Nodes without an "id" attribute are skipped.
    if (!child->HasAttribute(kIdAttribute)) continue;
    // One view that cannot be made or created costs that view only.
    IWorkspaceView* view = nullptr;
    try {
      // Each AddView shows its view, so without an active flag the last restored view stays shown.
      view = AddView(child);
    } catch (const Win32::CException&) {
    } catch (const std::exception&) {
    }
    // When several nodes carry the flag, the last one made wins.
    if (view != nullptr && child->GetAttributeLong(kActiveAttribute, 0) != 0) active = view;
  }
  if (active != nullptr) Activate(active);
  return true;
}

void CWorkspace::SetTitle(const std::wstring& title) {
  m_title = title;
  if (m_captionBar) m_captionBar->SetTitle(title);
}

void CWorkspace::ApplyChooseRule(int id) {
  // Only the quotes, order-book and chart command ids show the button; 0 or any other id hides it.
  m_chooseShown = id == kQuotesCommand || id == kOrderBookCommand || id == kChartCommand;
  if (m_captionBar) m_captionBar->ShowChooseButton(m_chooseShown);
}
