#pragma once
// What the controller asks of the window manager above it: find the view a
// menu command opened, bring one forward, add one from a workspace node, bind
// a view to a command, and write and read the "winmanager" node.

#include <memory>

#include "controller/WorkspaceView.h"
#include "foundation/ConfigNode.h"

class IWindowManager {
 public:
  virtual ~IWindowManager() = default;
  // A "winmanager" node holding the workspace; null when there is nothing.
  virtual std::unique_ptr<CConfigNode> SaveState() = 0;
  // Replaces the workspace with the one saved in the node's first child.
  virtual bool RestoreState(CConfigNode* node) = 0;
  virtual void CreateWorkspace() = 0;
  // The new view, created and shown; null when the node names no view.
  virtual IWorkspaceView* AddView(CConfigNode* node) = 0;
  virtual void Activate(IWorkspaceView* view) = 0;
  virtual void BindCommand(IWorkspaceView* view, int id) = 0;
  // The view bound to the command; null when none is.
  virtual IWorkspaceView* FindByCommand(int id) const = 0;
};
