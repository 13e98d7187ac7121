#pragma once
// The view classes and the window manager live above the controller; it
// reaches them through this interface, which the application implements and
// tests replace with fakes.

#include <memory>

#include "controller/ViewFactory.h"
#include "controller/IWindowManager.h"
#include "controller/WorkspaceView.h"
#include "platform/WinTypes.h"

class COrderBookFeed;

// The views a workspace node can name.
enum class EViewKind { kTable, kOrderEntry, kOrderBook, kChart };

class IViewMaker {
 public:
  virtual ~IViewMaker() = default;
  // A view of the kind, not yet created as a window; null when it cannot be
  // made. Order books are bound to the feed.
  virtual std::unique_ptr<IWorkspaceView> MakeView(EViewKind kind, COrderBookFeed* feed) = 0;
  // The window manager over the factory, with the views' rectangle.
  virtual std::unique_ptr<IWindowManager> MakeWindowManager(IViewFactory* factory, const RECT& rect) = 0;
};
