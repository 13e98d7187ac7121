/*
 * Implements the terminal controller on top of the base controller. Init builds the owned helpers
 * in dependency order, and Shutdown tears them down views first. After a successful log-in it
 * sends the session start and the catalog request. Message 220 replies named CATALOG feed the
 * catalog parts; other 220 replies go to the history loader, and message 224 fills the
 * special-market instrument map. Status errors and lost connections appear as message boxes on the
 * main window. m_showConnectionLost suppresses the second box when the server drops the session
 * after an authorisation or log-in-limit error.
 */
#include "controller/AppController.h"

#include "comm/Message.h"
#include "comm/MessageBuilder.h"
#include "comm/Protocol.h"
#include "comm/StatusRecord.h"
#include "controller/ControllerClient.h"
#include "controller/HistoryLoader.h"
#include "controller/OrderBookFeed.h"
#include "controller/SubscriptionRegistry.h"
#include "foundation/Exception.h"
#include "platform/CodePage1251.h"
#include "platform/MessageBox.h"

namespace {

// Status codes after which the disconnection needs no box of its own: the
// error box already said why.
constexpr int kAuthorisationFailed = 2;
constexpr int kLoginLimit = 19;

constexpr char kCatalogReply[] = "CATALOG";

}  // namespace

// Caps the base's queue at kQueueLimit, 16.
CAppController::CAppController() { SetMaxQueueLength(kQueueLimit); }

// Shutdown may throw, but an exception must not leave a destructor, so any exception is swallowed
// here.
CAppController::~CAppController() {
  try {
    Shutdown();
  } catch (...) {
  }
}

CAppController& GetAppController() {
  // Made on first use, so that a program (or test) that never asks for it
  // never builds it.
  static CAppController controller;
  return controller;
}

// Start and end.

void CAppController::Init() {
  // Catalog parts left from before are dropped before the base starts.
  m_catalogParts.clear();
  Start();
  // The feed is given the loader, and the registry is given to the feed only after both exist. So
  // the loader must come before the feed, and the registry before SetSubscriptionRegistry.
  m_historyLoader = std::make_unique<CHistoryLoader>(this);
  m_orderBookFeed = std::make_unique<COrderBookFeed>(this, m_historyLoader.get());
  m_config = CreateConfig();
  m_subscriptions = std::make_unique<CSubscriptionRegistry>(this);
  m_orderBookFeed->SetSubscriptionRegistry(m_subscriptions.get());
}

std::unique_ptr<CProgramConfig> CAppController::CreateConfig() { return std::make_unique<CProgramConfig>(); }

void CAppController::Shutdown() {
  // Views hold subscriptions on the feed and pointers into the controller.
  DestroyWindowManager();
  // The feed releases its subscriptions while the base is still running, because Stop comes last.
  if (m_orderBookFeed) {
    m_orderBookFeed->ReleaseAll();
    m_orderBookFeed.reset();
  }
  m_config.reset();
  m_historyLoader.reset();
  m_subscriptions.reset();
  Stop();
}

// The main window is stored even without a view maker, so message boxes still have an owner. Any
// existing manager is destroyed before the new one is made.
void CAppController::CreateWindowManager(HWND mainWindow, const RECT& rect) {
  m_mainWindow = mainWindow;
  if (m_viewMaker == nullptr) return;
  DestroyWindowManager();
  m_windowManager = m_viewMaker->MakeWindowManager(this, rect);
  if (m_windowManager) m_windowManager->CreateWorkspace();
}

void CAppController::DestroyWindowManager() { m_windowManager.reset(); }

// Connection.

bool CAppController::Connect() {
  // Without a client, or without a configuration (before Init), nothing is attempted and false
  // comes back.
  if (GetClient() == nullptr || !m_config) return false;
  const CConnectionSettings& connection = m_config->GetConnection();
  KvComm2::CServerSettings server;
  server.host = connection.m_address;
  // The configured port is narrowed to 16 bits, so only values from 0 to 65535 pass unchanged.
  server.port = static_cast<uint16_t>(connection.m_port);
  server.user = connection.m_user;
  server.password = connection.m_password;
  server.version = GetProgramVersion();
  return GetClient()->Connect(server, nullptr);
}

std::string CAppController::GetPassword() const {
  return m_config ? Platform::WideToCp1251(m_config->GetConnection().m_password) : std::string();
}

// A Win32::CException from the base's Crypt becomes a hand-icon box with its text, an empty output
// and false. Other exceptions pass through unchanged.
bool CAppController::Crypt(const std::string& input, std::string& output, bool encrypt, std::string* information) {
  try {
    return CBaseController::Crypt(input, output, encrypt, information);
  } catch (const Win32::CException& e) {
    output.clear();
    MessageBoxW(m_mainWindow, e.GetWhat(), kCryptCaption, MB_ICONHAND);
    return false;
  }
}

// Incoming.

void CAppController::OnLoginResult(const CLoginResultEvent& event) {
  // Any log-in result first marks the session unloaded. A non-zero result disconnects and sends
  // nothing.
  m_sessionLoaded = false;
  if (event.GetResult() != 0) {
    Disconnect();
    return;
  }
  CControllerClient* client = GetClient();
  if (client == nullptr) return;
  // Parts of a transfer that a dropped connection cut short must not mix
  // with this one's (a part number keeps its first text).
  m_catalogParts.clear();
  // The subscriptions follow the end of the catalog reply, so that they are
  // built from the catalog the server sends now.
  KvComm2::CMessageBuilder start(16);
  // The session start is a request message carrying its code and an empty closing field. It is
  // sent first, then the catalog request.
  start.AppendFSInt(KvComm2::MessageType::kRequest).AppendGSInt(KvComm2::RequestCode::kSessionStart).AppendFS(nullptr);
  client->Send(start.GetBytes(), false);
  client->Send(MakeCatalogRequest(), false);
}

// The base handles the disconnection first. Conditional subscriptions are then cleared, and the
// box is shown unless ReportStatus turned it off. The flag is set back to true so the next drop is
// reported.
void CAppController::OnDisconnected(const CControllerEvent& event) {
  m_sessionLoaded = false;
  CBaseController::OnDisconnected(event);
  // The server forgot the conditions with the connection.
  if (m_subscriptions) m_subscriptions->Clear();
  if (m_showConnectionLost) MessageBoxW(m_mainWindow, kConnectionLostText, kAttentionCaption, MB_ICONEXCLAMATION);
  m_showConnectionLost = true;
}

// Finds the client id for the user, marks the session loaded and runs the base step. Quotes are
// resubscribed only when a quotes view exists. Without a client, the user is empty and only the
// request for the special market's codes is skipped.
void CAppController::OnInitialDataLoaded() {
  CControllerClient* client = GetClient();
  const std::wstring user = client ? client->GetServerSettings().user : std::wstring();
  FindClientId(user);
  m_sessionLoaded = true;
  CBaseController::OnInitialDataLoaded();
  if (m_windowManager && m_windowManager->FindByCommand(kQuotesCommand) != nullptr) SubscribeQuotes();
  if (client == nullptr) return;
  // The special market's instruments; the server answers with message 224.
  KvComm2::CMessageBuilder request(64);
  AppendEnvelopeHead(request, Platform::WideToCp1251(user), KvComm2::WireText<KvComm2::EnvelopeKind::kPlain>());
  request.AppendInt(KvComm2::MessageType::kMarketCodesQuery).AppendGS("FE").AppendRS("1").AppendFS(nullptr);
  client->Send(request.GetBytes(), false);
}

// Only error records are shown. The text, detail and extra are joined with ". " and converted from
// code page 1251. The record is released before the modal box opens.
void CAppController::ReportStatus(std::unique_ptr<KvComm2::CStatusRecord> record, const CMessage*) {
  if (!record || !record->IsError()) return;
  const std::wstring text = Platform::Cp1251ToWide(record->GetText() + ". " + record->GetDetail() + ". " +
                                                   record->GetExtra());
  // The server closes the connection after these; that needs no second box.
  if (record->GetCode() == kAuthorisationFailed || record->GetCode() == kLoginLimit) m_showConnectionLost = false;
  record.reset();
  MessageBoxW(m_mainWindow, text.c_str(), kErrorCaption, MB_ICONHAND);
}

// Name-keyed table types get subscription code 0; all others use the base's code.
uint32_t CAppController::GetSubscriptionCode(int32_t tableType) const {
  if (KvComm2::TableType::IsNameKeyed(tableType)) return 0;
  return CBaseController::GetSubscriptionCode(tableType);
}

bool CAppController::OnMessage220(CMessage& message) {
  // Field 1 names the reply. "CATALOG" goes to the catalog download and returns its result. Any
  // other 220 reply goes to the history loader and returns true.
  if (std::string(message.GetText(1)) == kCatalogReply) return OnCatalogPart(message);
  if (m_historyLoader) m_historyLoader->OnReply(message);
  return true;
}

bool CAppController::OnMessage224(CMessage& message) {
  m_specialInstruments.clear();
  const int count = message.GetFieldCount();
  // Scans fields 2 to count-2 and takes only those whose separator is US. With 6 fields, fields 2,
  // 3 and 4 are examined and the last is never read. Each code maps to itself, so a repeated code
  // is kept once.
  for (int i = 2; i < count - 1; ++i) {
    if (message.GetSeparator(i) != US) continue;
    const std::wstring code = Platform::Cp1251ToWide(message.GetText(i));
    m_specialInstruments.emplace(code, code);
  }
  return false;
}

// Message 230 is passed to the base's table-chunk handling with true.
bool CAppController::OnMessage230(CMessage& message) { return OnTableChunk(message, true); }

// Catalog objects.

void CAppController::GetTablesOfType(int32_t type, std::vector<std::string>& names) const {
  // Lists the ids of every table object of the type under any parent, replacing whatever names
  // held.
  names.clear();
  std::vector<const KvMeta::CCatalogObject*> objects;
  GetCatalog().GetObjects(KvMeta::KindTable, type, nullptr, objects);
  for (const KvMeta::CCatalogObject* object : objects) names.push_back(object->GetId());
}

void CAppController::FindTableName(std::string& name, const std::string& parent, int32_t type) const {
  name.clear();
  std::vector<const KvMeta::CCatalogObject*> objects;
  GetCatalog().GetObjects(KvMeta::KindTable, type, parent.c_str(), objects);
  // Only the first match under the parent is taken; with none, name stays empty.
  if (!objects.empty()) name = objects.front()->GetId();
}

// Quotes.

void CAppController::SubscribeQuotes() {
  // Does nothing before Init or after Shutdown.
  if (m_subscriptions && m_config) m_subscriptions->SubscribeQuotes(m_config->GetInstruments());
}

void CAppController::UnsubscribeQuotes(bool previousList) {
  if (!m_subscriptions || !m_config) return;
  // previousList picks the configuration's previous instrument list instead of the current one,
  // and the flag is also passed on to the registry.
  const CInstrumentMap& list = previousList ? m_config->GetPreviousInstruments() : m_config->GetInstruments();
  m_subscriptions->UnsubscribeQuotes(list, previousList);
}
