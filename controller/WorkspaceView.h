#pragma once
// What every view of the workspace is to the window manager: it makes its
// window, gives its caption, and writes and reads its own node of the
// workspace file.

#include <memory>
#include <string>

#include "foundation/ConfigNode.h"
#include "platform/WinTypes.h"

class IWorkspaceView {
 public:
  // A new node describing the view, owned by the caller; null when the view
  // has nothing to keep.
  virtual std::unique_ptr<CConfigNode> SaveState() = 0;
  // Applies a node to the view.
  virtual bool RestoreState(CConfigNode* node) = 0;
  virtual ~IWorkspaceView() = default;
  // Creates the view's window in the parent at the rectangle, then applies
  // the node (RestoreState).
  virtual void Create(CConfigNode* node, HWND parent, const RECT& rect) = 0;
  virtual HWND GetHwnd() = 0;
  // The text of the caption bar while the view is shown.
  virtual void GetCaption(std::wstring& caption) = 0;
};
