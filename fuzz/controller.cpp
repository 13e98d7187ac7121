// Frames from the server as a started controller dispatches them: row and
// snapshot-chunk grammar, deletes and clears, status records, envelopes plain
// and encrypted, and history replies (220) to a bars query and an order book's
// entries query, against a small catalog. The input is a stream of frames;
// every second input goes to a controller with security on.
//
// An input that starts with 'A' goes to the terminal's application
// controller instead (catalog parts of "220", history replies, "224" and
// "230"), one that starts with 'W' is its workspace file, loaded, saved and
// loaded again. Their files lie in a directory of their own.

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "comm/Message.h"
#include "comm/StatusRecord.h"
#include "controller/AppController.h"
#include "controller/BaseController.h"
#include "controller/ControllerDataSource.h"
#include "controller/HistoryLoader.h"
#include "controller/OrderBookFeed.h"
#include "foundation/Exception.h"
#include "platform/MessageBox.h"
#include "platform/ModuleFile.h"
#include "platform/Utf8.h"
#include "tabledb/RowSet.h"
#include "tabledb/Table.h"

namespace {

const char kCatalog[] = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="000001.00" name="Fuzz">
 <acronyms>
  <ID fieldtype="9"/>
  <BIG fieldtype="22"/>
  <I_NAME fieldtype="2" length="12"/>
  <I_SHORTNAME fieldtype="2"/>
  <PRICE fieldtype="11"/>
  <DAY fieldtype="16"/>
  <SIDE fieldtype="9" linked="SIDES"/>
  <I_DATE fieldtype="2"/>
  <I_TIME fieldtype="2"/>
  <I_PRICE fieldtype="11"/>
  <I_LAST fieldtype="11"/>
  <I_OPEN fieldtype="11"/>
  <I_MAX fieldtype="11"/>
  <I_MIN fieldtype="11"/>
  <I_VOLLOT fieldtype="9"/>
  <I_LASTVOLSHT fieldtype="9"/>
  <I_BUYSELL fieldtype="9"/>
  <I_DOHODN fieldtype="11"/>
 </acronyms>
 <dictionaries>
  <SIDES><entry id="1" name="Buy"/><entry id="2" name="Sell"/></SIDES>
 </dictionaries>
 <tables>
  <Q type="4"><struct><ID num="0"/><I_NAME num="1"/><PRICE num="2"/><DAY num="3"/><SIDE num="4"/></struct></Q>
  <O type="11" addressed="1"><struct><BIG num="0"/><PRICE num="1"/></struct></O>
  <S type="1"><struct><ID num="0"/><I_NAME num="1"/><I_SHORTNAME num="2"/></struct></S>
  <N type="3"><struct><ID num="0"/><PRICE num="1"/></struct></N>
  <H type="7"><struct><ID num="0"/><I_NAME num="1"/><I_DATE num="2"/><I_TIME num="3"/><I_LAST num="4"/><I_OPEN num="5"/><I_MAX num="6"/><I_MIN num="7"/><I_VOLLOT num="8"/></struct></H>
  <B type="3"><struct><ID num="0"/><I_NAME num="1"/><I_PRICE num="2"/><I_LASTVOLSHT num="3"/><I_BUYSELL num="4"/><I_DOHODN num="5"/><I_TIME num="6"/><I_DATE num="7"/></struct></B>
 </tables>
 <transactions>
  <T type="5"><struct><ID num="0"/><PRICE num="1"/></struct></T>
 </transactions>
</catalog>
)";

class CFuzzController : public CBaseController {
 public:
  explicit CFuzzController(bool secure) {
    Start();
    if (secure) CreateSecurity("", KV_FUZZ_DIR "/keys/client.key", "client", "server");
  }
  ~CFuzzController() override { Stop(); }
  bool Connect() override { return false; }
  // As the terminal's controller: 230 is a chunk with the key field.
  bool OnMessage230(CMessage& message) override { return OnTableChunk(message, true); }
  bool OnMessage220(CMessage& message) override {
    if (m_loader) m_loader->OnReply(message);
    return true;
  }

  // A loader of its own per input, so the queries' ids are 1 (the book's
  // entries), 2 (bars) and then 3, 4 ... as completions ask again.
  std::unique_ptr<CHistoryLoader> m_loader;
  void ReportStatus(std::unique_ptr<KvComm2::CStatusRecord> record, const CMessage*) override {
    volatile size_t sink = record->GetText().size() + record->GetDetail().size() + record->GetExtra().size();
    (void)sink;
  }

 protected:
  void LoadCatalog() override {
    GetCatalog().LoadFile(kCatalog, sizeof kCatalog - 1);
    if (GetCatalog().GetObjectCount() == 0) abort();
  }
};

// Boxes are answered at once, and say nothing.
class CSilentBoxes : public Platform::IMessageBoxes {
 public:
  int Show(HWND, const std::wstring&, const std::wstring&, UINT style) override {
    return Platform::DefaultAnswer(style);
  }
};

// What the workspace needs above the controller: views that keep their node,
// and a window manager that restores and saves them.
class CNodeView : public IWorkspaceView {
 public:
  std::unique_ptr<CConfigNode> SaveState() override { return m_node ? m_node->Clone() : nullptr; }
  bool RestoreState(CConfigNode* node) override {
    m_node = node ? node->Clone() : nullptr;
    return true;
  }
  void Create(CConfigNode* node, HWND, const RECT&) override { RestoreState(node); }
  HWND GetHwnd() override { return this; }
  void GetCaption(std::wstring& caption) override { caption.clear(); }

 private:
  std::unique_ptr<CConfigNode> m_node;
};

class CViews : public IWindowManager, public IViewMaker {
 public:
  std::unique_ptr<CConfigNode> SaveState() override {
    auto manager = std::make_unique<CConfigNode>("winmanager");
    CConfigNode* workspace = manager->AddNewChild("workspace");
    for (const auto& view : m_views)
      if (auto node = view->SaveState()) workspace->AddChild(std::move(node));
    return manager;
  }
  bool RestoreState(CConfigNode* node) override {
    m_views.clear();
    CConfigNode* workspace = node ? node->GetChild(0) : nullptr;
    for (int i = 0; workspace && i < workspace->GetChildCount(); ++i)
      if (workspace->GetChild(i)->HasAttribute("id")) AddView(workspace->GetChild(i));
    return true;
  }
  void CreateWorkspace() override { m_views.clear(); }
  IWorkspaceView* AddView(CConfigNode* node) override {
    std::unique_ptr<IWorkspaceView> view = m_factory->CreateView(node);
    if (!view) return nullptr;
    view->Create(node, nullptr, RECT{});
    m_views.push_back(std::move(view));
    return m_views.back().get();
  }
  void Activate(IWorkspaceView*) override {}
  void BindCommand(IWorkspaceView*, int) override {}
  IWorkspaceView* FindByCommand(int) const override { return nullptr; }
  std::unique_ptr<IWorkspaceView> MakeView(EViewKind, COrderBookFeed*) override {
    return std::make_unique<CNodeView>();
  }
  std::unique_ptr<IWindowManager> MakeWindowManager(IViewFactory* factory, const RECT&) override;

  IViewFactory* m_factory = nullptr;
  std::vector<std::unique_ptr<IWorkspaceView>> m_views;
};

// The window manager the controller owns forwards to the one views object.
class CViewsHandle : public IWindowManager {
 public:
  explicit CViewsHandle(CViews& views) : m_views(views) {}
  std::unique_ptr<CConfigNode> SaveState() override { return m_views.SaveState(); }
  bool RestoreState(CConfigNode* node) override { return m_views.RestoreState(node); }
  void CreateWorkspace() override { m_views.CreateWorkspace(); }
  IWorkspaceView* AddView(CConfigNode* node) override { return m_views.AddView(node); }
  void Activate(IWorkspaceView* view) override { m_views.Activate(view); }
  void BindCommand(IWorkspaceView* view, int id) override { m_views.BindCommand(view, id); }
  IWorkspaceView* FindByCommand(int id) const override { return m_views.FindByCommand(id); }

 private:
  CViews& m_views;
};

std::unique_ptr<IWindowManager> CViews::MakeWindowManager(IViewFactory* factory, const RECT&) {
  m_factory = factory;
  return std::make_unique<CViewsHandle>(*this);
}

// The application controller over the same catalog, stored as its file in a
// directory made for the run.
class CFuzzApplication {
 public:
  CFuzzApplication() {
    char path[] = "/tmp/kv-fuzz-controller-XXXXXX";
    if (mkdtemp(path) == nullptr) abort();
    m_directory = path;
    Platform::SetModuleFileName(Platform::Utf8ToWide(m_directory + "/fuzz"));
    std::ofstream(m_directory + "/zid_catalog.xml", std::ios::binary) << kCatalog;
    Platform::SetMessageBoxes(&m_boxes);
    m_controller.SetViewMaker(&m_views);
    m_controller.Init();
    m_controller.CreateWindowManager(nullptr, RECT{});
  }
  ~CFuzzApplication() {
    m_controller.Shutdown();
    Platform::SetMessageBoxes(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(m_directory, ignored);
  }
  static CFuzzApplication& Instance() {
    static CFuzzApplication application;
    return application;
  }
  CAppController& Get() { return m_controller; }
  std::string WorkspacePath() const { return m_directory + "/zid_wrksp.xml"; }

 private:
  std::string m_directory;
  CSilentBoxes m_boxes;
  CViews m_views;
  CAppController m_controller;
};

// Every stored row is keyed by its field 0 and has the table's width.
void CheckTables(CBaseController& controller) {
  for (KvDb2::CTable* table : controller.GetDataSource()->EnumTables()) {
    const KvDb2::CRowSet* rows = table->GetRowSet();
    if (rows == nullptr) continue;
    for (const auto& entry : rows->GetRows()) {
      if (entry.second.GetFieldCount() != table->GetColumnCount()) abort();
    }
  }
}

// Asks for bars; every completion asks again, a few times. Checks each batch.
class CFuzzListener : public CHistoryListener {
 public:
  explicit CFuzzListener(CHistoryLoader* loader) : CHistoryListener(loader) { Ask(); }
  void Ask() {
    CHistoryRequest request;
    request.m_table = "H";
    request.m_instrument = "X";
    request.m_fields = 0xFF;
    RequestHistory(request);
  }
  void OnData(const CHistoryRequest&, const CHistoryReply& reply) override {
    if (reply.m_count == 0 || reply.m_count > CHistoryLoader::kBatchSize || reply.m_bars == nullptr) abort();
    volatile double sink = reply.m_bars[reply.m_count - 1].m_last;
    (void)sink;
  }
  void OnComplete(const CHistoryRequest&) override {
    if (++m_completions < 4) Ask();
  }

 private:
  int m_completions = 0;
};

class CFuzzView : public IOrderBookSubscriber {
 public:
  void RefreshRows(const CSubscriptionEntry& entry) override { entry.CopyRows(m_rows); }
  std::vector<COrderBookEntry> m_rows;
};

// Frames run from one FS to the next, as the reader cuts them.
void DispatchFrames(CBaseController& controller, const char* bytes, size_t size) {
  size_t start = 0;
  while (start < size) {
    if (bytes[start] != FS) {
      ++start;
      continue;
    }
    size_t end = start + 1;
    while (end < size && bytes[end] != FS) ++end;
    if (end == size) break;
    try {
      CMessage message(bytes + start, end - start + 1);
      controller.OnMessage(message);
    } catch (const Win32::CException&) {
      // A refused frame, or a block the security object cannot open.
    }
    start = end + 1;
  }
}

void FuzzApplication(const char* bytes, size_t size) {
  CAppController& controller = CFuzzApplication::Instance().Get();
  // A new log-in: no catalog parts of an earlier input are left.
  controller.OnLoginResult(CLoginResultEvent(0));
  DispatchFrames(controller, bytes, size);
  CInstrumentList special;
  controller.FillInstrumentList(L"FEV", special);
  for (const auto& [name, code] : special)
    if (name != code) abort();
  if (controller.GetDataSource() == nullptr) abort();
  CheckTables(controller);
  controller.GetDataSource()->ClearAllTables();
}

void FuzzWorkspace(const char* bytes, size_t size) {
  CFuzzApplication& application = CFuzzApplication::Instance();
  CAppController& controller = application.Get();
  std::ofstream(application.WorkspacePath(), std::ios::binary | std::ios::trunc)
      .write(bytes, static_cast<std::streamsize>(size));
  controller.LoadWorkspace();
  // A broken input is kept aside; one kept copy at a time is enough here.
  std::error_code ignored;
  std::filesystem::remove(application.WorkspacePath() + ".bad", ignored);
  // What was restored saves and restores again.
  controller.SaveWorkspace();
  controller.LoadWorkspace();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A zone given by its rule, with daylight saving, so the loaders made per
  // input read no zone file.
  static const int zone = setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  (void)zone;
  const char* bytes = reinterpret_cast<const char*>(data);
  if (size > 0 && bytes[0] == 'A') {
    FuzzApplication(bytes + 1, size - 1);
    return 0;
  }
  if (size > 0 && bytes[0] == 'W') {
    FuzzWorkspace(bytes + 1, size - 1);
    return 0;
  }
  static CFuzzController plain(false);
  static CFuzzController secure(true);
  static bool useSecure = false;
  useSecure = !useSecure;
  CFuzzController& controller = useSecure ? secure : plain;

  controller.m_loader = std::make_unique<CHistoryLoader>(&controller);
  auto feed = std::make_unique<COrderBookFeed>(&controller, controller.m_loader.get());
  CFuzzView view;
  const CSubscriptionEntry* book = feed->Subscribe(CBookKey{"B", "X"}, &view);
  feed->RequestEntries("B", "X");
  auto listener = std::make_unique<CFuzzListener>(controller.m_loader.get());

  DispatchFrames(controller, bytes, size);
  CheckTables(controller);
  listener.reset();
  feed->Unsubscribe(book, &view);
  feed.reset();
  controller.m_loader.reset();
  controller.GetDataSource()->ClearAllTables();
  return 0;
}
