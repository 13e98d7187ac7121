#pragma once
// What the frame and the controller talk to about the workspace views: it
// owns the workspace and writes and reads it as the "winmanager" node.

#include <functional>
#include <memory>

#include "app/forms/CaptionBar.h"
#include "app/frame/Workspace.h"
#include "controller/ViewFactory.h"
#include "controller/IWindowManager.h"

class CWindowManager : public IWindowManager, public ICaptionBarCommands {
 public:
  // No workspace yet: restoring or adding the first view creates it.
  CWindowManager(IViewFactory* factory, const RECT& rect);
  // A "winmanager" node holding the workspace's node.
  std::unique_ptr<CConfigNode> SaveState() override;
  // Replaces the workspace with the one saved in the node's first child.
  bool RestoreState(CConfigNode* node) override;
  ~CWindowManager() override;
  virtual void DestroyWorkspace();
  void CreateWorkspace() override;
  // The new view, shown; null when the factory cannot make the node.
  IWorkspaceView* AddView(CConfigNode* node) override;
  void CloseWindow() override;

  void Activate(IWorkspaceView* view) override;
  void Next() override;
  void Previous() override;
  void ChooseInstrument() override;
  IWorkspaceView* GetActiveView() const;
  int GetActiveId() const;
  void BindCommand(IWorkspaceView* view, int id) override;
  IWorkspaceView* FindByCommand(int id) const override;

  // The client rectangle of the views' parent window.
  RECT GetViewRect();
  IViewFactory* GetFactory() const { return m_factory; }
  CWorkspace* GetWorkspace() const { return m_workspace.get(); }
  // What "v" does for the active view; nothing until set.
  void SetChooseInstrument(std::function<void()> choose) { m_choose = std::move(choose); }

  // The caption bar over the parent window; the widget unless overridden.
  virtual std::unique_ptr<ICaptionBar> CreateCaptionBar(HWND parent);

 private:
  IViewFactory* m_factory;
  std::unique_ptr<CWorkspace> m_workspace;
  RECT m_rect;
  std::function<void()> m_choose;
};
