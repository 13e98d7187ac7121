#pragma once
// The workspace view of type "table": one full-screen list over a named
// table or over every catalog table of one type (a composite kind). It keeps
// its table, sort, columns and filter in its workspace node, and picks the
// colour rule and the context actions of its kind.

#include <cstdint>
#include <memory>
#include <string>

#include <wx/weakref.h>

#include "app/tables/DataListCtrl.h"
#include "app/tables/TableViewHost.h"
#include "comm/Protocol.h"
#include "controller/WorkspaceView.h"
#include "tabledb/LookupProvider.h"

class CAppController;
class CDataListGrid;

class CTableView : public IWorkspaceView {
 public:
  static constexpr int32_t kQuotesKind = KvComm2::TableType::kQuotes;

  explicit CTableView(ITableViewHost& host);
  // Over the program's controller, with a host of its own.
  explicit CTableView(CAppController& controller);
  // A quotes view gives up the configured instruments' quotes.
  ~CTableView() override;

  std::unique_ptr<CConfigNode> SaveState() override;
  bool RestoreState(CConfigNode* node) override;
  // Makes the list window in the parent, then restores the node.
  void Create(CConfigNode* node, HWND parent, const RECT& rect) override;
  HWND GetHwnd() override;
  void GetCaption(std::wstring& caption) override;

  CDataListCtrl& GetList() { return m_list; }
  CDataListGrid* GetGrid() const { return m_grid; }
  int32_t GetCompositeKind() const { return m_list.GetSettings().compositeKind; }

 private:
  // Dictionary codes to texts and back, through the host.
  class CRowAdapter : public KvDb2::CLookupProvider {
   public:
    explicit CRowAdapter(ITableViewHost& host) : m_host(host) {}
    bool GetLookupText(int32_t dictionary, CValue& value) override;
    bool GetLookupKey(int32_t dictionary, CValue& value) override;

   private:
    ITableViewHost& m_host;
  };

  void BuildComposite(int32_t kind, CListViewSettings& settings);
  void AddActions(int32_t kind);

  std::unique_ptr<ITableViewHost> m_ownHost;
  ITableViewHost& m_host;
  CRowAdapter m_adapter;
  CDataListCtrl m_list;
  // The table's catalog type for a plain view (-1 unknown).
  int32_t m_tableType = -1;
  std::string m_tableCaption;
  wxWeakRef<CDataListGrid> m_grid;
};

// What the view factory calls for a "table" node.
std::unique_ptr<IWorkspaceView> MakeTableView(CAppController& controller);
