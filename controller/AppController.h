#pragma once
// The terminal's session controller: the generic controller plus what the
// terminal needs on top of it. It downloads and stores the catalog at every
// log-in and only then subscribes, keeps the workspace file and makes views
// by node name, owns the history loader, the order-book feed, the
// conditional subscriptions and the program configuration, and fills the
// lists the order entry and the instrument dialogs choose from.
//
// Everything above it (views, window manager, combo boxes, window texts)
// is reached through the small interfaces of this folder, which the
// application implements. User-interface thread only, as the base.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controller/BaseController.h"
#include "controller/ProgramConfig.h"
#include "controller/SessionLists.h"
#include "controller/ViewFactory.h"
#include "controller/ViewMaker.h"
#include "controller/IWindowManager.h"

class CHistoryLoader;
class COrderBookFeed;
class CSubscriptionRegistry;
class IComboSink;
class IWindowTextSource;
struct CInstrument;

namespace KvDb2 {
class CTableFilter;
}  // namespace KvDb2

class CAppController : public CBaseController, public IViewFactory {
 public:
  // Menu commands the controller opens views for; a view bound to one is
  // found again by it.
  enum : int {
    kQuotesCommand = 32779,
    kOrderBookCommand = 32780,
    kChartCommand = 32781,
    kPortfolioCommand = 32782,
    kTradesCommand = 32783,
    kOrdersCommand = 32784,
    kStopLossesCommand = 32785,
    kTakeProfitsCommand = 32786,
    kMarginCommand = 32787,
    kOrderEntryCommand = 32788,
  };

  static constexpr uint32_t kNoClientId = 0xFFFFFFFF;
  static constexpr uint32_t kQueueLimit = 16;
  static constexpr const wchar_t* kCatalogFileName = L"zid_catalog.xml";
  static constexpr const wchar_t* kWorkspaceFileName = L"zid_wrksp.xml";
  static constexpr const char* kWorkspaceProduct = "KvZID";
  // The market whose instruments come from message 224.
  static constexpr const wchar_t* kSpecialMarket = L"FEV";
  // The market the market combo preselects.
  static constexpr const wchar_t* kDefaultMarket = L"EQBR";

  CAppController();
  ~CAppController() override;

  // The views and the window manager come from above; set before
  // CreateWindowManager and LoadWorkspace. Not owned.
  void SetViewMaker(IViewMaker* maker) { m_viewMaker = maker; }

  // Start-up: the base's steps, then the history loader, the order-book
  // feed, the program configuration and the subscription registry.
  virtual void Init();
  // Views first (they hold feed subscriptions), then the feed, which gives
  // up its server conditions, the configuration, the loader, the registry,
  // and last the base's client and tables.
  virtual void Shutdown();
  void CreateWindowManager(HWND mainWindow, const RECT& rect);
  // Destroys the window manager and every view it holds.
  void DestroyWindowManager();

  // Connection.
  bool Connect() override;
  bool IsDataLoaded() const override { return m_sessionLoaded.load(); }
  virtual std::string GetPassword() const;
  void SetShowConnectionLost(bool show) { m_showConnectionLost = show; }
  bool GetShowConnectionLost() const { return m_showConnectionLost.load(); }

  // Incoming.
  void OnLoginResult(const CLoginResultEvent& event) override;
  void OnDisconnected(const CControllerEvent& event) override;
  void OnInitialDataLoaded() override;
  void ReportStatus(std::unique_ptr<KvComm2::CStatusRecord> record, const CMessage* message) override;
  uint32_t GetSubscriptionCode(int32_t tableType) const override;
  bool OnMessage220(CMessage& message) override;
  bool OnMessage224(CMessage& message) override;
  bool OnMessage230(CMessage& message) override;
  // A failure of the security object is shown and answers false: nothing
  // may go out then.
  bool Crypt(const std::string& input, std::string& output, bool encrypt, std::string* information) override;

  // Catalog download.
  virtual bool OnCatalogPart(CMessage& message);
  const std::wstring& GetCatalogPath();
  // Loads the catalog file and, once the tables exist, rebuilds the
  // look-ups and tables from it. A failure throws.
  virtual void ReloadCatalog();
  // The catalog query the server answers with the parts of a newer catalog.
  std::string MakeCatalogRequest() const;
  size_t GetCatalogPartCount() const { return m_catalogParts.size(); }

  // Workspace.
  HWND GetMainWindow() override { return m_mainWindow; }
  std::unique_ptr<IWorkspaceView> CreateView(CConfigNode* node) override;
  std::wstring GetWorkspacePath();
  void LoadWorkspace();
  void SaveWorkspace();

  // Views opened by menu commands: the view bound to the command is brought
  // forward, otherwise one is made from the node and bound to the command.
  // Null when none could be made.
  IWorkspaceView* OpenView(int command, CConfigNode& node);
  // The table views of the commands (quotes, portfolio, orders, trades,
  // stop-losses, take-profits, margin). The margin view needs a table of
  // its type; without one nothing opens.
  IWorkspaceView* OpenTableView(int command);
  // An order book or chart on a picked instrument: its rows carry I_NAME,
  // so the node's "shortname" is the instrument's I_NAME.
  IWorkspaceView* OpenInstrumentView(int command, const std::wstring& market, const CInstrument& instrument);
  static std::unique_ptr<CConfigNode> MakeInstrumentNode(int command, const std::wstring& market,
                                                         const CInstrument& instrument);
  IWorkspaceView* OpenOrderEntry();

  // Reads the window's text into the row's field of the acronym, as text or,
  // with a look-up name, as the key the look-up gives the text. Throws for an
  // acronym the table does not have.
  void WndTextToField(IWindowTextSource& window, KvDb2::CRow& row, const std::string& tableName,
                      const std::string& acronym, const std::string& lookupName);
  // Catalog tables (kind table) of a type: any parent, or the first under a
  // parent (empty when none).
  void GetTablesOfType(int32_t type, std::vector<std::string>& names) const;
  void FindTableName(std::string& name, const std::string& parent, int32_t type) const;

  // Quotes of the configured instruments.
  void SubscribeQuotes();
  void UnsubscribeQuotes(bool previousList);

  // Lists.
  void FindClientId(const std::wstring& user);
  uint32_t GetClientId() const { return m_clientId; }
  bool FillClientList(CClientList& clients);
  bool FillAccountList(uint32_t client, const std::wstring& board, CAccountList& accounts);
  bool FillInstrumentList(const std::wstring& market, CInstrumentList& instruments);
  void FillClientCombo(IComboSink& combo, CClientList& clients);
  void FillAccountCombo(const std::wstring& board, uint32_t client, IComboSink& combo);
  void FillInstrumentCombo(const std::wstring& market, IComboSink& combo, CInstrumentList& instruments);
  void FillMarketCombo(IComboSink& combo, CMarketList& markets);
  const std::map<std::wstring, std::wstring>& GetSpecialInstruments() const { return m_specialInstruments; }

  // Owned objects, null before Init and after Shutdown.
  IWindowManager* GetWindowManager() const { return m_windowManager.get(); }
  CProgramConfig* GetConfig() const { return m_config.get(); }
  CHistoryLoader* GetHistoryLoader() const { return m_historyLoader.get(); }
  COrderBookFeed* GetOrderBookFeed() const { return m_orderBookFeed.get(); }
  CSubscriptionRegistry* GetSubscriptionRegistry() const { return m_subscriptions.get(); }
  CInstrumentMap* GetInstrumentsConfig() const { return m_config ? &m_config->GetInstruments() : nullptr; }

  static constexpr const wchar_t* kConnectionLostText = L"Связь потеряна.";
  static constexpr const wchar_t* kAttentionCaption = L"Внимание!";
  static constexpr const wchar_t* kErrorCaption = L"Ошибка!";
  static constexpr const wchar_t* kCryptCaption = L"error";

 protected:
  // Start-up loads whatever the file holds: a missing or broken catalog
  // leaves an empty one, and the next log-in downloads it whole.
  void LoadCatalog() override;
  // The program configuration; tests give their own.
  virtual std::unique_ptr<CProgramConfig> CreateConfig();

 private:
  // One data reply of the catalog: its records into the parts map.
  void ReadCatalogRecords(const CMessage& message);
  // The closing reply: joins, unpacks, stores and loads what came.
  void StoreCatalogParts();
  void SendSubscriptions();
  // Look-ups and tables rebuilt from the catalog, once the data source exists.
  void FollowCatalog();
  // The open table views read their tables and columns again from the
  // catalog that has just come.
  void RestoreTableViews();
  // Rows of a table that pass the filter, field by acronym; false when the
  // table is missing.
  bool ForEachRow(const std::string& tableName, const KvDb2::CTableFilter* filter,
                  const std::function<void(const KvDb2::CTable&, const KvDb2::CRow&)>& visit);

  HWND m_mainWindow = nullptr;
  IViewMaker* m_viewMaker = nullptr;
  std::unique_ptr<IWindowManager> m_windowManager;
  std::unique_ptr<COrderBookFeed> m_orderBookFeed;
  std::wstring m_catalogPath;
  std::map<int32_t, std::string> m_catalogParts;
  std::unique_ptr<CProgramConfig> m_config;
  std::unique_ptr<CHistoryLoader> m_historyLoader;
  std::unique_ptr<CSubscriptionRegistry> m_subscriptions;
  uint32_t m_clientId = kNoClientId;
  std::atomic<bool> m_showConnectionLost{true};
  // Set when the ping that closes this session's subscriptions is answered;
  // cleared at every log-in and disconnection, so a new session is not taken
  // for loaded before its catalog and snapshots came.
  std::atomic<bool> m_sessionLoaded{false};
  std::map<std::wstring, std::wstring> m_specialInstruments;
};

// The one controller of the program.
CAppController& GetAppController();
