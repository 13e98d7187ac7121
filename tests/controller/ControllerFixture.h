#pragma once
// The controller's tests: a small catalog, a controller that records what its
// overridable handlers are told, frames written with readable separators, and
// a pump that drains the queue as the main frame's timer does.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "comm/Message.h"
#include "comm/StatusRecord.h"
#include "controller/BaseController.h"
#include "controller/ControllerClient.h"
#include "controller/ControllerDataSource.h"
#include "controller/Consumer.h"
#include "foundation/Exception.h"
#include "platform/CodePage1251.h"
#include "tabledb/Row.h"
#include "tabledb/Table.h"
#include "tests/support/Timeouts.h"

namespace KvTest {

// '|' FS, '^' GS, '~' RS, '`' US: "|2^QUOTES^~0`7|" is FS "2" GS "QUOTES" GS RS "0" US "7" FS.
inline std::string Wire(std::string text) {
  for (char& c : text) {
    if (c == '|') c = FS;
    else if (c == '^') c = GS;
    else if (c == '~') c = RS;
    else if (c == '`') c = US;
  }
  return text;
}

// QUOTES (type 4) and ORDERS (type 11, addressed) store rows keyed by ID;
// SECS (type 1) is keyed by name; INFO (type 3) stores nothing; EMPTY has no
// fields; new_order is a transaction.
inline const char kCatalog[] = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="000001.00" name="Test">
 <acronyms>
  <ID fieldtype="9"/>
  <I_NAME fieldtype="2" length="12"/>
  <I_SHORTNAME fieldtype="2" length="12"/>
  <PRICE fieldtype="11"/>
  <QTY fieldtype="9"/>
  <SIDE fieldtype="9" linked="SIDES"/>
  <TEXT fieldtype="2"/>
 </acronyms>
 <dictionaries>
  <SIDES><entry id="1" name="Buy"/><entry id="2" name="Sell"/></SIDES>
 </dictionaries>
 <tables>
  <QUOTES type="4">
   <struct><ID num="0"/><I_NAME num="1"/><PRICE num="2"/><QTY num="3"/><SIDE num="4"/><TEXT num="5"/></struct>
  </QUOTES>
  <ORDERS type="11" addressed="1">
   <struct><ID num="0"/><PRICE num="1" default="1.5"/><QTY num="2" default="10"/><TEXT num="3"/></struct>
  </ORDERS>
  <SECS type="1">
   <struct><ID num="0"/><I_NAME num="1"/><I_SHORTNAME num="2"/><PRICE num="3"/></struct>
  </SECS>
  <INFO type="3">
   <struct><ID num="0"/><TEXT num="1"/></struct>
  </INFO>
 </tables>
 <transactions>
  <new_order type="5"><struct><ID num="0"/><SIDE num="1"/><PRICE num="3"/></struct></new_order>
 </transactions>
</catalog>
)";

// Records what the handlers of the base are told.
class CTestController : public CBaseController {
 public:
  explicit CTestController(std::string catalog = kCatalog) : m_catalogText(std::move(catalog)) {}
  // The communication thread posts into this object: it ends before anything goes.
  ~CTestController() override { Stop(); }

  bool Connect() override { return GetClient()->Connect(m_server, nullptr); }

  void ReportStatus(std::unique_ptr<KvComm2::CStatusRecord> record, const CMessage* message) override {
    m_statuses.push_back({record->GetCode(), record->GetText() + "|" + record->GetDetail() + "|" + record->GetExtra(),
                          message != nullptr});
    if (m_onReport) m_onReport(*record);
  }
  void OnServerTime() override { ++m_serverTimes; }
  void OnInitialDataLoaded() override {
    ++m_initialLoads;
    CBaseController::OnInitialDataLoaded();
  }
  void OnSnapshotProgress(uint32_t subscribed, uint32_t completed) override {
    m_progress.emplace_back(subscribed, completed);
  }
  void OnSendOffline() override { ++m_sendsOffline; }
  void OnStatusText(const CStatusTextEvent& event) override { m_statusTexts.push_back(event.GetText()); }
  bool Crypt(const std::string& input, std::string& output, bool encrypt, std::string* information) override {
    if (m_failCrypt) return false;
    return CBaseController::Crypt(input, output, encrypt, information);
  }

  KvDb2::CTable& Table(const std::string& name) { return GetDataSource()->FindTable(name); }

  struct Status {
    int code;
    std::string texts;  // text|detail|extra, code page 1251
    bool fromMessage;
  };

  std::string m_catalogText;
  KvComm2::CServerSettings m_server;
  std::vector<Status> m_statuses;
  std::function<void(const KvComm2::CStatusRecord&)> m_onReport;
  int m_serverTimes = 0;
  int m_initialLoads = 0;
  int m_sendsOffline = 0;
  bool m_failCrypt = false;
  std::vector<std::pair<uint32_t, uint32_t>> m_progress;
  std::vector<std::string> m_statusTexts;

 protected:
  void LoadCatalog() override {
    if (m_catalogText.empty()) return;
    try {
      GetCatalog().LoadFile(m_catalogText.data(), m_catalogText.size());
    } catch (const Win32::CException&) {
      // A broken catalog leaves the catalog empty, as a broken file does.
    }
  }
};

// A consumer that writes down what it is told, one line per call.
class CRecordingConsumer : public CConsumer {
 public:
  CRecordingConsumer(CConsumerRegistry* registry, const std::string& table) : CConsumer(registry) {
    Subscribe(table);
  }
  void OnRowsChanged(KvDb2::CTable& table, const KvDb2::CRow& row, const KvDb2::CRow&, bool updated) override {
    m_calls.push_back((updated ? "update " : "insert ") + table.GetName() + " " + Key(row));
    if (m_onChange) m_onChange(table, row);
  }
  void OnRowDeleted(KvDb2::CTable& table, const KvDb2::CRow& row) override {
    m_calls.push_back("delete " + table.GetName() + " " + Key(row) + " fields " + std::to_string(row.GetFieldCount()));
  }
  void OnTableCleared(KvDb2::CTable& table) override { m_calls.push_back("clear " + table.GetName()); }
  void OnTableComplete(KvDb2::CTable& table) override { m_calls.push_back("complete " + table.GetName()); }
  void OnOnline() override { m_calls.push_back("online"); }
  void OnOffline() override { m_calls.push_back("offline"); }

  static std::string Key(const KvDb2::CRow& row) {
    return row.GetFieldCount() > 0 ? row.GetField(0).ToText() : std::string("-");
  }

  std::vector<std::string> m_calls;
  std::function<void(KvDb2::CTable&, const KvDb2::CRow&)> m_onChange;
};

// Posts a received frame as the client does, with a shared message.
inline void PostFrame(CBaseController& controller, const std::string& frame, uint32_t connection = 0) {
  CMessage* message = CMessage::Create(frame.data(), frame.size());
  controller.PostEvent(std::make_unique<CMessageEvent>(*message, connection), nullptr);
  message->Release();
}

// Posts and processes every waiting event.
inline void Deliver(CBaseController& controller, const std::string& frame) {
  PostFrame(controller, frame);
  while (controller.ProcessEvent()) {
  }
}

// Drains as the main frame's timer does until the condition holds or the
// time runs out; waits on the queue's signal in between.
inline bool PumpUntil(CBaseController& controller, const std::function<bool()>& done,
                      DWORD ms = kMustHappenMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    controller.GetQueueEvent().Wait(10);
    controller.ProcessEvents(50);
  }
  return true;
}

// The field as text, "" for a key that is not stored.
inline std::string FieldText(KvDb2::CTable& table, int64_t key, size_t column) {
  const KvDb2::CRowSet* rows = table.GetRowSet();
  if (rows == nullptr || rows->Find(key) == nullptr) return "";
  return table.GetField(key, column).ToText();
}

}  // namespace KvTest
