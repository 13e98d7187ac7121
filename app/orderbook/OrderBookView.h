#pragma once
// The workspace view "orderbook": one instrument's order book on one market as
// a list, the two sides meeting at the best prices (COrderBookLayout), fed by
// the controller's order-book feed. A double tap on an entry, or Enter on
// the selected one, opens the order form preset with it. Column widths are shared by every order book of the
// run.
//
// The node's "shortname" is the instrument's I_NAME: the book's rows carry it.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <wx/weakref.h>

#include "app/orderbook/OrderBookChoice.h"
#include "app/orderbook/OrderBookLayout.h"
#include "app/tables/BufferedListCtrl.h"
#include "controller/KeyedSubscriptions.h"
#include "controller/WorkspaceNames.h"
#include "controller/WorkspaceView.h"

class CAppController;
class COrderBookFeed;

class COrderBookView : public IWorkspaceView, public IOrderBookSubscriber {
 public:
  static constexpr const char* kNodeName = WorkspaceNode::kOrderBook;

  COrderBookView(CAppController& controller, COrderBookFeed* feed);
  ~COrderBookView() override;

  std::unique_ptr<CConfigNode> SaveState() override;
  // Re-targets the view: the old book is left and its rows cleared; the node's
  // market and instrument are subscribed when both are given and the market
  // has an order-book table.
  bool RestoreState(CConfigNode* node) override;
  void Create(CConfigNode* node, HWND parent, const RECT& rect) override;
  HWND GetHwnd() override;
  void GetCaption(std::wstring& caption) override;

  void RefreshRows(const CSubscriptionEntry& entry) override;

  // The double tap on a row, and Enter on the selected one (-1: none).
  void OnDoubleTap(int row);

  const COrderBookLayout& GetLayout() const { return m_layout; }
  // The level the user chose, kept until another row is chosen or the view
  // shows another book, also while the book lacks it; none when none is
  // chosen or a blank row was.
  const std::optional<CBookLevel>& GetSelectedLevel() const { return m_choice.GetLevel(); }
  CBufferedListCtrl* GetGrid() const { return m_grid.get(); }
  bool IsSubscribed() const { return m_handle != nullptr; }
  // Decimals of the prices now; computed from the instrument's step once the
  // session's data are in.
  int GetPriceDecimals();
  std::wstring GetCellText(int row, int column);

  // Widths of columns 1 to 5 kept for every book of the run (key: column - 1).
  static std::map<int, int>& SharedWidths();

 private:
  class CTable;

  void Unsubscribe();
  void ShowRowCount(int before);
  void StoreWidths();
  // Puts the grid's selection on the row the choice lights now, or on no
  // row while it lights none.
  void FollowChoice();

  CAppController& m_controller;
  COrderBookFeed* m_feed;
  const CSubscriptionEntry* m_handle = nullptr;
  std::string m_market;      // code page 1251
  std::string m_instrument;  // I_NAME, code page 1251
  COrderBookLayout m_layout;
  int m_decimals = -1;  // -1: not yet known
  wxWeakRef<CBufferedListCtrl> m_grid;
  CTable* m_table = nullptr;  // owned by the grid
  COrderBookChoice m_choice;
};

// What the frame's view factory registers for the "orderbook" node.
std::unique_ptr<IWorkspaceView> MakeOrderBookView(CAppController& controller, COrderBookFeed* feed);
