#pragma once
// The names in the workspace file that more than one layer writes or reads:
// each view's node and the attributes the controller fills for a view it
// opens, which the view reads back.

namespace WorkspaceNode {
constexpr char kTable[] = "table";
constexpr char kOrderEntry[] = "order";
constexpr char kOrderBook[] = "orderbook";
constexpr char kChart[] = "graph";
}  // namespace WorkspaceNode

namespace WorkspaceAttribute {
// A plain table view's table, or the table type a composite view shows.
constexpr char kTable[] = "table";
constexpr char kComposite[] = "composite";
// The instrument of an order-book or chart view.
constexpr char kMarket[] = "market";
constexpr char kShortName[] = "shortname";
}  // namespace WorkspaceAttribute
