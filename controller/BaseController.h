#pragma once
// The session controller's base: it owns the catalog, the look-ups, the data
// source with every server table, the communication client, the security
// object and the event queue, and turns each received message into table
// changes. The terminal's controller derives from it.
//
// Everything except PostEvent runs on the user-interface thread. Handlers may
// open message boxes whose nested loop drains the queue again (ProcessEvents
// re-enters): while a table change is being applied, a nested drain parks the
// events it takes and they run once the change is over, so no table is
// changed or recreated under a notification that still reads it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "catalog/Catalog.h"
#include "comm/ByteCounters.h"
#include "controller/ConsumerRegistry.h"
#include "controller/ControllerEvent.h"
#include "controller/EventQueue.h"
#include "controller/LookupRegistry.h"
#include "foundation/Value.h"
#include "platform/WinTypes.h"
#include "tabledb/DataSourceListener.h"

class CBaseSecurity;
class CConsumer;
class CControllerClient;
class CControllerDataSource;
class CMessage;

namespace KvComm2 {
class CMessageBuilder;
class CStatusRecord;
}  // namespace KvComm2

namespace KvDb2 {
class CRow;
class CTable;
}  // namespace KvDb2

namespace KvMeta {
class CStructure;
class CTableDef;
}  // namespace KvMeta

class CBaseController : public KvDb2::CDataSourceListener, public CConsumerRegistry {
 public:
  // A key that stands for none in CreateTavoMsg.
  static constexpr uint64_t kNoKey = ~uint64_t{0};
  // Catalog table types below this have a subscription code.
  static constexpr int32_t kSubscriptionTypes = 37;

  CBaseController();
  CBaseController(const CBaseController&) = delete;
  CBaseController& operator=(const CBaseController&) = delete;
  // Stops first. The communication thread calls into this object until the
  // client is gone, so a derived class stops it in its own destructor.
  ~CBaseController() override;

  // Data-source listener: row changes go to the consumers.
  void OnOpened() override {}
  void OnClosed() override {}
  void OnTableCreated(KvDb2::CTable&) override {}
  void OnTableOpened(KvDb2::CTable&) override {}
  void OnTableCleared(KvDb2::CTable& table) override;
  void OnRowInserted(KvDb2::CTable& table, const KvDb2::CRow& row) override;
  void OnRowUpdated(KvDb2::CTable& table, const KvDb2::CRow& stored, const KvDb2::CRow& old) override;
  void OnRowDeleted(KvDb2::CTable& table, const KvDb2::CRow& row) override;

  // Event queue (the communication thread only posts).
  void SetMaxQueueLength(uint32_t limit) { m_queue.SetLimit(limit); }
  virtual void PostEvent(std::unique_ptr<CControllerEvent> event, CEvent* stopEvent);
  // Takes one event, dispatches it and deletes it (also when its handler
  // throws); true when more events are waiting.
  virtual bool ProcessEvent();
  // Drains for about `ms`: the time is tested between events, and at least
  // one waiting event is processed.
  virtual void ProcessEvents(DWORD ms);
  virtual CManualResetEvent& GetQueueEvent() { return m_queue.GetNotEmptyEvent(); }
  virtual void ClearEventQueue();
  virtual void DispatchEvent(CControllerEvent& event);
  size_t GetQueueLength() const { return m_queue.GetSize(); }
  size_t GetParkedEventCount() const { return m_parked.size(); }

  // Start-up: the six steps in order. A Win32::CException passes; anything
  // else becomes one with the texts below.
  virtual void Start();
  // Client (and so its thread), data source, queued events, security object.
  virtual void Stop();

  // Incoming messages.
  virtual void OnMessage(CMessage& message);
  virtual void OnLoginResult(const CLoginResultEvent& event);
  virtual void OnStatusText(const CStatusTextEvent&) {}
  virtual void OnCertificateLogin(const CControllerEvent& event);
  virtual void OnDisconnected(const CControllerEvent& event);
  virtual void OnInitialDataLoaded();
  virtual void OnSnapshotProgress(uint32_t /*subscribed*/, uint32_t /*completed*/) {}
  virtual void OnEnvelope(CMessage& message);
  // Owns the record; `message` is the status message it came from, null for
  // a record made here.
  virtual void ReportStatus(std::unique_ptr<KvComm2::CStatusRecord> record, const CMessage* message);
  virtual void OnServerTime() {}
  virtual bool OnDeleteRowMessage(CMessage& message);
  virtual bool OnRowDataMessage(CMessage& message, bool insertFirst);
  virtual bool OnClearTableMessage(CMessage& message);
  virtual bool OnTableData(CMessage& message);
  virtual bool OnTableChunk(CMessage& message, bool withKeyField);
  virtual bool OnMessage220(CMessage&) { return false; }
  virtual bool OnMessage230(CMessage&) { return false; }
  virtual bool OnMessage203(CMessage&) { return false; }
  virtual bool OnMessage224(CMessage&) { return false; }
  // Stores the text into the row's column, converted to the column's type;
  // an empty text in a non-text column stores a null value.
  virtual void SetRowField(const KvDb2::CTable& table, KvDb2::CRow& row, size_t column, const char* text);

  // Outgoing.
  virtual uint32_t GetSubscriptionCode(int32_t tableType) const;
  virtual void AppendSubscriptions(KvComm2::CMessageBuilder& builder);
  virtual void FormatSubscriptions(std::string& text);
  // A record message: opcode "2" insert (no key), "3" update, "1" delete
  // (key, no row). Throws for a name that is neither a table nor a
  // transaction, and for a value that would split the frame.
  virtual void CreateTavoMsg(std::string& output, const char* opcode, const std::string& tableName,
                             uint64_t key, const KvDb2::CRow* row) const;
  // False when nothing could go out (not logged in, failed encryption).
  virtual bool SendTableMessage(const std::string& tableName, const std::string& message, bool envelope);
  virtual void FillRowDefaults(const std::string& tableName, KvDb2::CRow& row) const;
  virtual void OnSendOffline() {}

  // Security.
  virtual bool IsSecure() const { return m_security != nullptr; }
  // Encrypts or decrypts with the security object; false without one. The
  // security object's failures are Win32::CExceptions.
  virtual bool Crypt(const std::string& input, std::string& output, bool encrypt, std::string* information);
  // Texts in code page 1251; an existing object is deleted first.
  virtual void CreateSecurity(const std::string& libraryName, const std::string& keyFile,
                              const std::string& ownKeyName, const std::string& serverKeyName);
  virtual void DeleteSecurity();

  // Consumers.
  virtual void RegisterConsumer(CConsumer* consumer) { Register(consumer); }
  virtual void UnregisterConsumer(CConsumer* consumer) { Unregister(consumer); }

  // Connection.
  // Only the connection that loaded them counts: a new one starts unloaded.
  virtual bool IsDataLoaded() const;
  virtual bool Connect() = 0;
  virtual bool Disconnect();
  virtual bool IsConnected();
  virtual void GetBytesReceived(KvComm2::ByteCounts& counts) const;

  // Look-ups.
  virtual const CValue& GetLookupText(const std::string& dictionary, const CValue& key) const;
  virtual const CValue& GetLookupKey(const std::string& dictionary, const CValue& text) const;
  // The column index of a catalog field number in a table of that structure;
  // -1 when unknown.
  virtual int FieldToColumn(const KvMeta::CStructure& structure, int32_t fieldNum) const;

  KvMeta::CCatalog& GetCatalog() { return m_catalog; }
  const KvMeta::CCatalog& GetCatalog() const { return m_catalog; }
  CLookupRegistry& GetLookupRegistry() { return m_lookups; }
  const CLookupRegistry& GetLookupRegistry() const { return m_lookups; }
  CControllerDataSource* GetDataSource() const { return m_dataSource.get(); }
  CControllerClient* GetClient() const { return m_client.get(); }
  // The executable's directory without the trailing separator.
  const std::wstring& GetProgramDir();
  const std::wstring& GetProgramVersion();
  const std::wstring& GetServerTime() const { return m_serverTime; }
  uint32_t GetTablesSubscribed() const { return m_tablesSubscribed.load(); }
  uint32_t GetSnapshotsCompleted() const { return m_snapshotsCompleted.load(); }

  static constexpr const wchar_t* kStartWhere = L"CBaseController::Start";
  static constexpr const wchar_t* kStartUnknown = L"unknown exception in CBaseController::Start()";

 protected:
  // Start-up steps.
  virtual void LoadCatalog() = 0;
  virtual void CreateDataSource();
  virtual void CreateClient();
  virtual void BuildLookups();
  virtual void CreateTables();
  virtual void CreateTransactionTables();

  // Milliseconds of a monotonic clock; the drain's budget is measured with it.
  virtual DWORD GetTickCount() const;

 private:
  // The data-source table and the catalog table (kind 4) named by field 1,
  // both or neither.
  bool FindMessageTable(const CMessage& message, KvDb2::CTable*& table, const KvMeta::CTableDef*& definition) const;
  void OnStatus(CMessage& message);
  // The user of the client's server settings, in code page 1251.
  std::string GetUserName() const;
  std::unique_ptr<CControllerEvent> TakeNextEvent(bool* more);
  // Empties the tables, resets the progress and visits every table to
  // subscribe, in ranked order, with its code.
  void ForEachSubscription(const std::function<void(const KvMeta::CTableDef&, uint32_t)>& visit);
  void SendSessionStart();

  KvMeta::CCatalog m_catalog;
  CLookupRegistry m_lookups;
  std::unique_ptr<CControllerDataSource> m_dataSource;
  std::unique_ptr<CControllerClient> m_client;
  std::unique_ptr<CBaseSecurity> m_security;
  std::wstring m_programDir;
  std::wstring m_programVersion;
  CEventQueue m_queue;
  // Events a nested drain took while a table change was being applied; run
  // first once it is over. User-interface thread only.
  std::deque<std::unique_ptr<CControllerEvent>> m_parked;
  std::atomic<bool> m_dataLoaded{false};
  std::atomic<uint32_t> m_loadedConnection{0};
  std::atomic<uint32_t> m_tablesSubscribed{0};
  std::atomic<uint32_t> m_snapshotsCompleted{0};
  std::wstring m_serverTime;
  int m_envelopeDepth = 0;
};
