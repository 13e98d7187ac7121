#pragma once
// What the window manager asks of the controller: the window the views live
// in, and a view made from a workspace node. The controller implements it.

#include <memory>

#include "controller/WorkspaceView.h"

class IViewFactory {
 public:
  virtual ~IViewFactory() = default;
  // The main frame's client window, the parent of every view; null before
  // there is one.
  virtual HWND GetMainWindow() = 0;
  // A view of the node's type, not yet created as a window; null for a type
  // it does not know.
  virtual std::unique_ptr<IWorkspaceView> CreateView(CConfigNode* node) = 0;
};
