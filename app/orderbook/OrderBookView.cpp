/*
 * Shows one instrument's order book in a grid. RestoreState subscribes the view to the market's
 * book table in the feed. The feed then calls RefreshRows, which hands the rows to
 * COrderBookLayout, and the nested CTable answers each of the grid's per-cell questions (text,
 * emptiness, style) from that layout. When the user drags a column, the widths of columns 1 onward
 * go into a map shared by the run, and new grids start from it. COrderBookChoice keeps the chosen
 * level, and FollowChoice moves the grid's selection after each refresh. A double tap or Enter on
 * a level presets the order form from that entry.
 */
#include "app/orderbook/OrderBookView.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <wx/settings.h>

#include "app/tables/BufferedListCtrl.h"
#include "app/tables/ColumnHeaderRenderer.h"
#include "app/forms/GuardedHandler.h"
#include "app/tables/ListCellRenderer.h"
#include "app/orders/OrderEntryView.h"
#include "catalog/Catalog.h"
#include "comm/Protocol.h"
#include "controller/AppController.h"
#include "controller/ControllerDataSource.h"
#include "controller/Instrument.h"
#include "controller/OrderBookFeed.h"
#include "platform/CodePage1251.h"
#include "platform/SystemTime.h"
#include "platform/wx/WxWindows.h"
#include "tabledb/Row.h"
#include "tabledb/Table.h"
#include "tabledb/TableFilter.h"

namespace {

constexpr const auto& kMarketAttribute = WorkspaceAttribute::kMarket;
constexpr const auto& kInstrumentAttribute = WorkspaceAttribute::kShortName;
// Config child holding one node per column, named "c" plus the column index, each with its width
// under kWidthAttribute.
constexpr char kColumnsNode[] = "columns";
constexpr char kWidthAttribute[] = "len";
constexpr const char* kMarketsLookup = KvMeta::CCatalog::kMarketsDictionary;
// Catalog types of a market's order-book and instruments tables.
constexpr int32_t kBookTableType = KvComm2::TableType::kOrderBook;
constexpr int32_t kInstrumentsTableType = KvComm2::TableType::kInstruments;
// Side value that OnDoubleTap reads as a sell; an empty side or any other value opens the form as
// a buy.
constexpr int kSecondSide = 1;
// Least width of columns 1 onward; Create widens a column further when its caption needs more.
constexpr int kDefaultWidth = 80;

// One header column: caption, alignment used for both the caption and the cells, and starting
// width.
struct Column {
  const wchar_t* caption;
  int align;
  int width;
};
// Indexed by layout column; column 0 starts at width 0, and SaveState and StoreWidths skip it.
const Column kColumns[COrderBookLayout::kColumnCount] = {
    {L"", wxALIGN_LEFT, 0},
    {L"Объем покупки", wxALIGN_RIGHT, kDefaultWidth},
    {L"Цена", wxALIGN_CENTRE, kDefaultWidth},
    {L"Объем продажи", wxALIGN_LEFT, kDefaultWidth},
    {L"Доходность", wxALIGN_RIGHT, kDefaultWidth},
    {L"Время", wxALIGN_RIGHT, kDefaultWidth},
};

// The local date as the feed writes an entry's date.
std::string Today() {
  // %2.2d pads day and month to two digits and %4.4d pads the year to four, so day 5 of month 3
  // begins "05.03.".
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char text[32];
  std::snprintf(text, sizeof text, "%2.2d.%2.2d.%4.4d", now.wDay, now.wMonth, now.wYear);
  return text;
}

// The shade's base colour, taken once for the run.
COLORREF_T ShadeBase() {
  // Function-local static, so the system colour is read on the first call only; the view
  // constructor makes that call before any cell is painted.
  static const COLORREF_T base = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  return base;
}

}  // namespace

// The grid's rows are the layout's; the grid asks per visible cell.
class COrderBookView::CTable : public wxGridTableBase {
 public:
  // The window colour is read once per table, while the shade base is shared by every view.
  explicit CTable(COrderBookView& view)
      : m_view(view), m_window(ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW))) {}

  // The grid caches its row count, so after the layout changes size ShowRowCount must send it the
  // matching message.
  int GetNumberRows() override { return m_view.m_layout.GetRowCount(); }
  int GetNumberCols() override { return COrderBookLayout::kColumnCount; }
  // The grid's edits are ignored (SetValue is empty), so this is the only path from layout to
  // displayed text.
  wxString GetValue(int row, int col) override {
    // Asked while painting: a row that cannot be read shows blank, no box.
    try {
      return wxString(m_view.GetCellText(row, col));
    } catch (...) {
      return wxString();
    }
  }
  void SetValue(int, int, const wxString&) override {}
  // A row with no entry counts as empty in every column.
  bool IsEmptyCell(int row, int) override { return m_view.m_layout.EntryAt(row) == nullptr; }
  wxString GetColLabelValue(int col) override {
    return col >= 0 && col < COrderBookLayout::kColumnCount ? wxString(kColumns[col].caption) : wxString();
  }
  bool CanHaveAttributes() override { return true; }
  // A new attribute on every call, handed to the grid; colours come from the layout given this
  // table's window colour and the shared shade base.
  wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override {
    auto* attr = new wxGridCellAttr;
    const CBookCellStyle style = m_view.m_layout.CellStyle(row, col, m_window, ShadeBase());
    attr->SetBackgroundColour(FromColorRef(style.background));
    attr->SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    if (col >= 0 && col < COrderBookLayout::kColumnCount) attr->SetAlignment(kColumns[col].align, wxALIGN_CENTRE);
    // m_grid is a weak reference and may already be null; the bold font is skipped then.
    if (style.bold && m_view.m_grid) attr->SetFont(m_view.m_grid->GetDefaultCellFont().Bold());
    attr->SetReadOnly();
    return attr;
  }

 private:
  COrderBookView& m_view;
  COLORREF_T m_window;
};

COrderBookView::COrderBookView(CAppController& controller, COrderBookFeed* feed)
    : m_controller(controller), m_feed(feed) {
  // Fixes the shared shade colour while a view is being built, not during the first paint.
  ShadeBase();
}

// Leaves the feed first, so no RefreshRows arrives for a grid being torn down; Destroy is skipped
// when the weak reference went null because the window was already destroyed.
COrderBookView::~COrderBookView() {
  Unsubscribe();
  if (m_grid) m_grid->Destroy();
}

// One map for the process, keyed by column - 1 (key 0 is column 1); StoreWidths writes it and
// Create reads it.
std::map<int, int>& COrderBookView::SharedWidths() {
  static std::map<int, int> widths;
  return widths;
}

// Without a grid the saved widths are the defaults from kColumns; with one, the grid's current
// widths.
std::unique_ptr<CConfigNode> COrderBookView::SaveState() {
  auto node = CConfigNode::Create(kNodeName);
  node->SetAttribute(kMarketAttribute, std::string_view(m_market));
  node->SetAttribute(kInstrumentAttribute, std::string_view(m_instrument));
  CConfigNode* columns = node->AddNewChild(kColumnsNode);
  for (int column = 1; column < COrderBookLayout::kColumnCount; ++column) {
    const int width = m_grid ? m_grid->GetColSize(column) : kColumns[column].width;
    std::string name(1, 'c');
    name += std::to_string(column);
    columns->AddNewChild(name)->SetAttributeLong(kWidthAttribute, width);
  }
  return node;
}

// The feed is reached through its CKeyedSubscriptions base; a second call does nothing because
// m_handle is cleared.
void COrderBookView::Unsubscribe() {
  if (m_handle != nullptr && m_feed != nullptr)
    static_cast<CKeyedSubscriptions*>(m_feed)->Unsubscribe(m_handle, this);
  m_handle = nullptr;
}

bool COrderBookView::RestoreState(CConfigNode* node) {
  // Another book: the row chosen in this one means nothing there.
  m_choice.Clear();
  // Rows are dropped only when a book was subscribed, and the grid is told how many went so its
  // count matches the empty layout.
  if (m_handle != nullptr) {
    Unsubscribe();
    const int before = m_layout.GetRowCount();
    m_layout.Clear();
    ShowRowCount(before);
  }
  // Makes GetPriceDecimals look up the new instrument's step again.
  m_decimals = -1;
  m_market = node ? node->GetAttribute(kMarketAttribute) : std::string();
  m_instrument = node ? node->GetAttribute(kInstrumentAttribute) : std::string();
  // A node without market or instrument leaves the view empty and unsubscribed, yet still reports
  // success.
  if (m_market.empty() || m_instrument.empty()) return true;
  if (CConfigNode* columns = node->FindChild(kColumnsNode); columns != nullptr && m_grid) {
    for (int i = 0; i < columns->GetChildCount(); ++i) {
      const CConfigNode* column = columns->GetChild(i);
      // The name's first letter is skipped, so "c3" gives index 3; a name without digits gives 0,
      // which the range check drops.
      const int index = std::atoi(column->GetName().c_str() + 1);
      const int width = column->GetAttributeLong(kWidthAttribute, -1);
      // Only the header's columns, at widths a list can have.
      if (index >= 1 && index < COrderBookLayout::kColumnCount && width >= 0)
        m_grid->SetColSize(index, width & 0xFFFF);
    }
  }
  std::string table;
  // Fills table with the market's order-book table name, or leaves it empty when there is none.
  m_controller.FindTableName(table, m_market, kBookTableType);
  // Without the market's book table there is no book to ask for.
  if (table.empty() || m_feed == nullptr) return true;
  // The instrument is stored in code page 1251 and widened for the feed; the same text fills both
  // names of CInstrument.
  const std::wstring name = Platform::Cp1251ToWide(m_instrument);
  m_handle = m_feed->Subscribe(table, CInstrument(name, name), this);
  return true;
}

// Handlers are bound before RestoreState runs, and saved widths from the node are applied after
// the shared ones, so they win.
void COrderBookView::Create(CConfigNode* node, HWND parent, const RECT& rect) {
  auto* grid = new CBufferedListCtrl(Platform::FromHwnd(parent), wxPoint(rect.left, rect.top),
                                     wxSize(rect.right - rect.left, rect.bottom - rect.top));
  m_grid = grid;
  // The true argument of SetTable gives the grid ownership of the table.
  m_table = new CTable(*this);
  // Each caption stands where its column's values do.
  std::vector<int> alignments;
  for (const Column& column : kColumns) alignments.push_back(column.align);
  m_table->SetAttrProvider(new CAlignedHeaderProvider(alignments));
  grid->SetTable(m_table, true, wxGrid::wxGridSelectRows);
  grid->EnableGridLines(false);
  const std::map<int, int>& shared = SharedWidths();
  for (int column = 0; column < COrderBookLayout::kColumnCount; ++column) {
    // Shared widths are keyed by column - 1; column 0 keeps its zero width.
    const auto width = shared.find(column - 1);
    // A column no one has sized is wide enough for its caption: at the
    // font here the two volumes' captions would both read "Объем...".
    const int natural = column > 0 ? std::max(kColumns[column].width, CaptionColumnWidth(*grid, kColumns[column].caption))
                                   : kColumns[column].width;
    grid->SetColSize(column, column > 0 && width != shared.end() ? width->second : natural);
  }
  grid->Bind(wxEVT_GRID_COL_SIZE, [this](wxGridSizeEvent& event) {
    // Skip lets the grid finish its own resize handling before the widths are copied.
    event.Skip();
    RunGuarded(m_grid.get(), [this] { StoreWidths(); });
  });
  // The clicked row is recorded against the current layout so the choice can follow its level as
  // the book moves.
  grid->SetRowChosenHandler([this](int row) { m_choice.Choose(m_layout, row); });
  grid->SetUnselectedWalkHandler(
      [this](ERowKey key, int32_t perPage) { return m_choice.Walk(m_layout, key, perPage); });
  grid->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, [this](wxGridEvent& event) {
    RunGuarded(m_grid.get(), [&] { OnDoubleTap(event.GetRow()); });
  });
  // Enter on the selected level is the double tap of the keyboard.
  grid->SetEnterHandler([this](int row) { OnDoubleTap(row); });
  grid->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
    event.Skip();
    // Only this grid's own destruction leaves the feed, not the destruction of another window
    // whose event reaches this handler.
    if (event.GetEventObject() == m_grid.get()) Unsubscribe();
  });
  // A failure inside RestoreState is handled by RunGuarded with this grid as its window.
  RunGuarded(grid, [&] { RestoreState(node); });
  grid->Show();
}

// Open views keep their widths; only books created later start from the copied values.
void COrderBookView::StoreWidths() {
  // Read once the drag has set them: the event comes after the new width.
  for (int column = 1; column < COrderBookLayout::kColumnCount; ++column)
    SharedWidths()[column - 1] = m_grid->GetColSize(column);
}

HWND COrderBookView::GetHwnd() { return Platform::ToHwnd(m_grid.get()); }

// The market code goes through the markets lookup; an unknown code leaves the text after the colon
// empty.
void COrderBookView::GetCaption(std::wstring& caption) {
  const CLookupRegistry& lookups = m_controller.GetLookupRegistry();
  const CValue& market = lookups.GetText(lookups.Find(kMarketsLookup), CValue(m_market.c_str()));
  const std::string marketText = market.IsEmpty() ? std::string() : std::string(market.ToText());
  caption = Platform::Cp1251ToWide(m_instrument) + L":" + Platform::Cp1251ToWide(marketText);
}

// Copies the feed's rows into the layout; SetEntries reports a change in row count, which decides
// between telling the grid of added or removed rows and a plain repaint.
void COrderBookView::RefreshRows(const CSubscriptionEntry& entry) {
  std::vector<COrderBookEntry> entries;
  entry.CopyRows(entries);
  const int before = m_layout.GetRowCount();
  // An empty book resets the decimals so the next price cell looks them up again.
  if (entries.empty()) m_decimals = -1;
  const bool resized = m_layout.SetEntries(std::move(entries));
  if (m_grid) {
    // The rows the book moves are no choice of the user's.
    CBufferedListCtrl::CListChange change(*m_grid);
    if (resized)
      ShowRowCount(before);
    else
      m_grid->ForceRefresh();
  }
  // Runs after the grid knows the new row count, so the selection lands on a row that exists.
  FollowChoice();
}

void COrderBookView::FollowChoice() {
  if (!m_grid) return;
  // A resend deletes every level and inserts the new ones, and a drain may end
  // between the two: the chosen level stays chosen while it is missing and is
  // highlighted again when it comes back. A blank row chosen stays lit while
  // it is blank and unlit once a level fills it.
  const int row = m_choice.LitRow(m_layout);
  CBufferedListCtrl::CListChange change(*m_grid);
  // Reselects only when the current row differs, and clears only when some row is current, so
  // unchanged selections cause no grid events.
  if (row >= 0 && m_grid->GetCurrentRow() != row) m_grid->SelectListRow(row);
  if (row < 0 && m_grid->GetCurrentRow() >= 0) m_grid->ClearSelection();
}

void COrderBookView::ShowRowCount(int before) {
  if (!m_grid) return;
  const int now = m_layout.GetRowCount();
  if (now > before) {
    // Example: going from 7 rows to 10 appends 3 rows.
    wxGridTableMessage appended(m_table, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, now - before);
    m_grid->ProcessTableMessage(appended);
  } else if (now < before) {
    // Example: going from 10 rows to 7 deletes 3 rows starting at position 7.
    wxGridTableMessage deleted(m_table, wxGRIDTABLE_NOTIFY_ROWS_DELETED, now, before - now);
    m_grid->ProcessTableMessage(deleted);
  }
  m_grid->ForceRefresh();
}

// Cached once computed. Until connected with data loaded it returns kUnknownDecimals without
// caching, so a later call tries again. After that, a missing table, column or row leaves step at
// 0.0, and PriceDecimals(0.0) is what gets cached.
int COrderBookView::GetPriceDecimals() {
  if (m_decimals >= 0) return m_decimals;
  if (!m_controller.IsConnected() || !m_controller.IsDataLoaded()) return COrderBookLayout::kUnknownDecimals;
  std::string name;
  m_controller.FindTableName(name, m_market, kInstrumentsTableType);
  CControllerDataSource* source = m_controller.GetDataSource();
  KvDb2::CTable* table = source != nullptr && !name.empty() ? source->GetTable(name) : nullptr;
  double step = 0.0;
  if (table != nullptr && table->GetColumnIndex("I_NAME", -1) >= 0 && table->GetColumnIndex("I_MINSTEP", -1) >= 0) {
    KvDb2::CTableFilter filter;
    filter.SetFilterValue(*table, "I_NAME", CValue(m_instrument.c_str()));
    KvDb2::CRow row(*table);
    if (table->FindRowByFilter(row, filter)) step = row.GetField(*table, "I_MINSTEP").ToDouble();
  }
  m_decimals = COrderBookLayout::PriceDecimals(step);
  return m_decimals;
}

// Price cells of real entries use the instrument's decimals; every other cell, blank rows
// included, gets today's date and 0 decimals.
std::wstring COrderBookView::GetCellText(int row, int column) {
  if (column == COrderBookLayout::kPrice && m_layout.EntryAt(row) != nullptr)
    return m_layout.CellText(row, column, std::string(), GetPriceDecimals());
  return m_layout.CellText(row, column, Today(), 0);
}

void COrderBookView::OnDoubleTap(int row) {
  const COrderBookEntry* entry = m_layout.EntryAt(row);
  // A blank row, or -1 for no selection, finds no entry and does nothing.
  if (entry == nullptr) return;
  // The entry is copied: opening the form may change the book.
  const COrderBookEntry tapped = *entry;
  const bool sell = !tapped.m_side.IsEmpty() && tapped.m_side.ToInt32() == kSecondSide;
  // The result is used only when it is a COrderEntryView; anything else opens no preset.
  auto* form = dynamic_cast<COrderEntryView*>(m_controller.OpenOrderEntry());
  if (form == nullptr) return;
  form->PresetInstrument(Platform::Cp1251ToWide(m_market), Platform::Cp1251ToWide(m_instrument), tapped.m_price,
                         tapped.m_volume, !sell);
}

std::unique_ptr<IWorkspaceView> MakeOrderBookView(CAppController& controller, COrderBookFeed* feed) {
  return std::make_unique<COrderBookView>(controller, feed);
}
