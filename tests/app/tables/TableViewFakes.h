#pragma once
// Fakes for the table views' tests: a data source with quotes (and their
// keyed copy), orders, stop-losses, portfolio and margin tables; a host that
// answers from it; a list window that records what it is told; dialogs and
// an order form that record and answer as scripted.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/tables/ListDialogs.h"
#include "app/tables/ListSink.h"
#include "app/orders/OrderForm.h"
#include "app/tables/TableViewHost.h"
#include "platform/CodePage1251.h"
#include "tabledb/Table.h"
#include "tests/tabledb/TableDbStubs.h"

namespace KvTest {

// Captions are code page 1251, as the catalog gives them.
inline KvDb2::CColumn ViewColumn(uint32_t id, uint32_t type, const std::string& acronym, const std::wstring& caption,
                                 int32_t dictionary = 0, bool visible = true, uint32_t width = 0) {
  return KvDb2::CColumn(id, acronym, type, acronym, 0, Platform::WideToCp1251(caption), dictionary, visible, width,
                        false, false);
}

// Quotes: KEY, I_NAME, I_SHORTNAME, TRADEBOARD, I_BID, I_ASK, I_LAST, I_VOLUME.
inline std::vector<KvDb2::CColumn> QuotesColumns() {
  // Only KEY and I_VOLUME are built hidden, and only I_BID has a width (9); all the others pass 0.
  return {ViewColumn(0, 19, "KEY", L"Код", 0, false), ViewColumn(1, 8, "I_NAME", L"Бумага"),
          ViewColumn(2, 8, "I_SHORTNAME", L"Название"), ViewColumn(3, 8, "TRADEBOARD", L"Рынок"),
          ViewColumn(4, 5, "I_BID", L"Спрос", 0, true, 9), ViewColumn(5, 5, "I_ASK", L"Предложение"),
          ViewColumn(6, 5, "I_LAST", L"Последняя"), ViewColumn(7, 3, "I_VOLUME", L"Объем", 0, false)};
}

// Orders: KEY, I_NAME, I_ORDER_CONDITION (dictionary 1), I_PRICE, I_QTY.
inline std::vector<KvDb2::CColumn> OrderColumns() {
  // I_ORDER_CONDITION is the only column naming dictionary 1, the one dictionary the fake host
  // translates.
  return {ViewColumn(0, 19, "KEY", L"Номер"), ViewColumn(1, 8, "I_NAME", L"Бумага"),
          ViewColumn(2, 3, "I_ORDER_CONDITION", L"Состояние", 1), ViewColumn(3, 5, "I_PRICE", L"Цена"),
          ViewColumn(4, 3, "I_QTY", L"Количество")};
}

// Portfolio: KEY, I_NAME, I_CREATE_OR_OPEN, I_PROFIT.
inline std::vector<KvDb2::CColumn> PortfolioColumns() {
  return {ViewColumn(0, 19, "KEY", L"Номер"), ViewColumn(1, 8, "I_NAME", L"Бумага"),
          ViewColumn(2, 19, "I_CREATE_OR_OPEN", L"Открыта"), ViewColumn(3, 5, "I_PROFIT", L"Прибыль")};
}

// Order states of dictionary 1.
inline const std::map<int, std::string>& StateTexts() {
  // A function-local static, built on first use. It is keyed by code, so the reverse lookup by
  // text has to walk every entry.
  static const std::map<int, std::string> texts = {
      {12, "Active"}, {13, "Refused"}, {14, "Filled"}, {15, "Partly"}, {16, "Withdrawn"}, {20, "Stopped"}};
  return texts;
}

// Logs each call as the verb, the table name and field 0 as text, for example "fill ORDERS_EQBR
// 5". ActOnOrder is logged as "withdraw" and always reports success.
class CFakeOrderForm : public IOrderForm {
 public:
  void FillFromRow(const KvDb2::CTable& table, const KvDb2::CRow& row) override { Add("fill", table, row); }
  bool ActOnOrder(const KvDb2::CTable& table, const KvDb2::CRow& row) override {
    Add("withdraw", table, row);
    return true;
  }
  void EditOrder(const KvDb2::CTable& table, const KvDb2::CRow& row) override { Add("edit", table, row); }
  std::vector<std::string> calls;

 private:
  void Add(const char* what, const KvDb2::CTable& table, const KvDb2::CRow& row) {
    calls.push_back(std::string(what) + " " + table.GetName() + " " + row.GetField(0).ToText());
  }
};

// Views added by node, each bound to a command; a restored view keeps the
// last node it was given.
class CRecordingWindowManager : public IWindowManager {
 public:
  class CView : public IWorkspaceView {
   public:
    // A view that was never given a node saves as a null pointer.
    std::unique_ptr<CConfigNode> SaveState() override { return node ? node->Clone() : nullptr; }
    // given must not be null. The view keeps its own clone, so the caller keeps ownership of
    // given. Create goes through here, so a newly added view already counts one restore.
    bool RestoreState(CConfigNode* given) override {
      node = given->Clone();
      ++restores;
      return true;
    }
    void Create(CConfigNode* given, HWND, const RECT&) override { RestoreState(given); }
    HWND GetHwnd() override { return this; }
    void GetCaption(std::wstring& caption) override { caption.clear(); }
    std::unique_ptr<CConfigNode> node;
    int restores = 0;
  };

  std::unique_ptr<CConfigNode> SaveState() override { return nullptr; }
  bool RestoreState(CConfigNode*) override { return true; }
  void CreateWorkspace() override {}
  // The manager owns the views. Growing the vector moves only the unique_ptrs, so the returned
  // pointer stays valid while the manager lives.
  IWorkspaceView* AddView(CConfigNode* node) override {
    views.push_back(std::make_unique<CView>());
    views.back()->Create(node, nullptr, RECT{});
    return views.back().get();
  }
  void Activate(IWorkspaceView* view) override { active = view; }
  // Binding an id again replaces its view; FindByCommand gives null for an id that was never
  // bound.
  void BindCommand(IWorkspaceView* view, int id) override { commands[id] = view; }
  IWorkspaceView* FindByCommand(int id) const override {
    const auto found = commands.find(id);
    return found == commands.end() ? nullptr : found->second;
  }

  std::vector<std::unique_ptr<CView>> views;
  std::map<int, IWorkspaceView*> commands;
  IWorkspaceView* active = nullptr;
};

class CFakeTableViewHost : public ITableViewHost {
 public:
  KvDb2::CDataSource* GetDataSource() override { return source; }
  // Answers only dictionary 1, for example code 14 gives "Filled". An unknown code, or any other
  // dictionary, leaves an empty CValue.
  void GetLookupText(int32_t dictionary, CValue& value) override {
    const auto found = dictionary == 1 ? StateTexts().find(value.ToInt32()) : StateTexts().end();
    value = found == StateTexts().end() ? CValue() : CValue(found->second.c_str());
  }
  // The value is cleared before the search, so a text without a match (or any dictionary but 1)
  // comes back empty; "Partly" gives 15.
  void GetLookupKey(int32_t dictionary, CValue& value) override {
    const std::string text = value.ToText();
    value = CValue();
    if (dictionary != 1) return;
    for (const auto& [code, name] : StateTexts())
      if (name == text) value = CValue(code);
  }
  // Names come in the map's key order, and the list is cleared before any name is added.
  void GetTablesOfType(int32_t type, std::vector<std::string>& names) override {
    names.clear();
    for (const auto& [name, tableType] : types)
      if (tableType == type) names.push_back(name);
  }
  // On a miss, type and displayName are left as they were. On a hit, the display name is the
  // code-page-1251 prefix followed by the table name.
  bool FindTable(const std::string& name, int32_t& type, std::string& displayName) override {
    const auto found = types.find(name);
    if (found == types.end()) return false;
    type = found->second;
    displayName = Platform::WideToCp1251(L"Таблица ") + name;
    return true;
  }
  void UnsubscribeQuotes() override { ++unsubscribes; }
  IWindowManager* GetWindowManager() override { return &manager; }
  // Hands out the same form each time, so its calls accumulate across openings; formsOpened tells
  // how many there were.
  IOrderForm* OpenOrderForm() override {
    ++formsOpened;
    return &form;
  }

  KvDb2::CDataSource* source = nullptr;
  std::map<std::string, int32_t> types;
  int unsubscribes = 0;
  int formsOpened = 0;
  CRecordingWindowManager manager;
  CFakeOrderForm form;
};

// A list window of a fixed page that writes every call it hears.
class CFakeListSink : public IListSink {
 public:
  uint32_t GetItemCount() const override { return count; }
  // Flags are logged but not acted on, for example "count 5 0". The selection is dropped only when
  // the count falls to its row or below.
  void SetItemCount(uint32_t value, uint32_t flags) override {
    count = value;
    // As a list does, rows cut off take their selection with them.
    if (selected >= static_cast<int32_t>(value)) selected = -1;
    calls.push_back("count " + std::to_string(value) + " " + std::to_string(flags));
  }
  // An empty list reports top -1, whatever top holds.
  int32_t GetTopIndex() const override { return count == 0 ? -1 : top; }
  int32_t GetCountPerPage() const override { return page; }
  void InvalidateRow(int32_t row) override { calls.push_back("row " + std::to_string(row)); }
  void InvalidateAll() override { calls.push_back("all"); }
  void SetRedraw(bool redraw) override { calls.push_back(redraw ? "redraw on" : "redraw off"); }
  void EnsureVisible(int32_t row) override { calls.push_back("visible " + std::to_string(row)); }
  void SelectRow(int32_t row) override {
    selected = row;
    calls.push_back("select " + std::to_string(row));
  }
  int32_t GetSelectedRow() const override { return selected; }
  void SetColumns(const std::vector<CListColumn>& value) override {
    columns = value;
    calls.push_back("columns " + std::to_string(value.size()));
  }
  // Sets the image only on a column from the last SetColumns; any other index is ignored.
  void SetHeaderImage(int32_t column, int32_t image) override {
    if (column >= 0 && static_cast<size_t>(column) < columns.size()) columns[column].image = image;
  }
  // Every letter is 7 pixels wide, the average 6.
  int32_t GetAverageCharWidth() const override { return 6; }
  // "Цена" measures 4 × 7 = 28 pixels; the average width of 6 is deliberately narrower than that.
  int32_t GetTextWidth(const std::wstring& text) const override { return static_cast<int32_t>(text.size()) * 7; }
  int32_t GetHeaderMarkWidth() const override { return kMarkWidth; }
  static constexpr int32_t kMarkWidth = 20;

  // Swapping leaves the log empty, so each check sees only the calls made since the previous Take.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
  }

  uint32_t count = 0;
  int32_t top = 0;
  int32_t page = 10;
  // -1 means no row is selected, which is also what SetItemCount restores when it cuts the
  // selected row off.
  int32_t selected = -1;
  std::vector<CListColumn> columns;
  std::vector<std::string> calls;
};

class CScriptedListDialogs : public IListDialogs {
 public:
  // Records the choices and the selection it was shown before answering. With answer false,
  // selected stays untouched and the call returns false.
  bool ChooseFilter(const std::vector<CFilterChoice>& given, std::set<std::string>& selected) override {
    choices = given;
    shownSelected = selected;
    if (!answer) return false;
    selected = filterAnswer;
    return true;
  }
  // The column list itself is not kept; only the focus and the visible list it was shown are.
  bool ChooseColumns(const std::vector<KvDb2::CColumn>&, int32_t focus, std::vector<uint32_t>& visible) override {
    focusColumn = focus;
    shownColumns = visible;
    if (!answer) return false;
    visible = columnsAnswer;
    return true;
  }

  bool answer = true;
  std::set<std::string> filterAnswer;
  std::vector<uint32_t> columnsAnswer;
  std::vector<CFilterChoice> choices;
  std::set<std::string> shownSelected;
  // Stays -2 until ChooseColumns runs, which differs from any focus the views pass, -1 included.
  int32_t focusColumn = -2;
  std::vector<uint32_t> shownColumns;
};

// The tables the views are tested over: QUOTES_EQBR (type 1) with its keyed
// copy, ORDERS_EQBR (11), TRADES_EQBR (12), STOPLOSS_EQBR (14), PORTFOLIO (10)
// and MARGIN (16).
class CViewTables {
 public:
  // quotesCopy is cloned before any quote is inserted. host.source is set last, after every table
  // exists and every type is registered.
  CViewTables() : source(nullptr) {
    quotes = Make("QUOTES_EQBR", QuotesColumns(), 1, false);
    quotesCopy = source.CloneTable(*quotes, 1);
    orders = Make("ORDERS_EQBR", OrderColumns(), 11, true);
    stops = Make("STOPLOSS_EQBR", OrderColumns(), 14, true);
    trades = Make("TRADES_EQBR", OrderColumns(), 12, true);
    portfolio = Make("PORTFOLIO", PortfolioColumns(), 10, true);
    margin = Make("MARGIN", PortfolioColumns(), 16, true);
    host.source = &source;
  }
  // The body runs before the members are destroyed, so the tables are removed while source and
  // host still exist.
  ~CViewTables() { source.RemoveAllTables(); }

  // Leaves field 0 (KEY) unset, and fixes the volume at 100. It inserts straight into the quotes
  // table, whereas Put goes through the source's ApplyInsert.
  void Quote(const char* name, double bid, double ask, double last, const char* board = "EQBR") {
    KvDb2::CRow row(8);
    row.SetField(1, CValue(name));
    row.SetField(2, CValue((std::string(name) + " short").c_str()));
    row.SetField(3, CValue(board));
    row.SetField(4, CValue(bid));
    row.SetField(5, CValue(ask));
    row.SetField(6, CValue(last));
    row.SetField(7, CValue(100));
    quotes->InsertRow(row, false);
  }
  // The key is appended as field 0, and the row is as wide as the table's column count. fields is
  // taken by value, so the caller's list is left unchanged.
  void Put(KvDb2::CTable& table, uint32_t key, std::vector<std::pair<size_t, CValue>> fields) {
    fields.emplace_back(0, CValue(key));
    source.ApplyInsert(table, KvDb2Test::MakeRow(table.GetColumnCount(), std::move(fields)), false, true);
  }
  // Fills the OrderColumns layout: name, state code from dictionary 1, price (100.0 by default)
  // and quantity 10. Orders, stops and trades all share this layout.
  void Order(KvDb2::CTable& table, uint32_t key, const char* name, int state, double price = 100.0) {
    Put(table, key, {{1, CValue(name)}, {2, CValue(state)}, {3, CValue(price)}, {4, CValue(10)}});
  }

  KvDb2Test::CStubDataSource source;
  CFakeTableViewHost host;
  KvDb2::CTable* quotes;
  KvDb2::CTable* quotesCopy;
  KvDb2::CTable* orders;
  KvDb2::CTable* stops;
  KvDb2::CTable* trades;
  KvDb2::CTable* portfolio;
  KvDb2::CTable* margin;

 private:
  // Registering the type here is what lets the host's FindTable and GetTablesOfType see the table.
  KvDb2::CTable* Make(const std::string& name, const std::vector<KvDb2::CColumn>& columns, int32_t type,
                      bool stores) {
    KvDb2::CTable* table = source.CreateTable(name, columns, false, false, stores);
    table->Open();
    host.types[name] = type;
    return table;
  }
};

}  // namespace KvTest
