// Frames from the server as a started controller dispatches them: row and
// snapshot-chunk grammar, deletes and clears, status records, and envelopes
// plain and encrypted, against a small catalog. The input is a stream of
// frames; every second input goes to a controller with security on.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "comm/Message.h"
#include "comm/StatusRecord.h"
#include "controller/BaseController.h"
#include "controller/ControllerDataSource.h"
#include "foundation/Exception.h"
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
 </acronyms>
 <dictionaries>
  <SIDES><entry id="1" name="Buy"/><entry id="2" name="Sell"/></SIDES>
 </dictionaries>
 <tables>
  <Q type="4"><struct><ID num="0"/><I_NAME num="1"/><PRICE num="2"/><DAY num="3"/><SIDE num="4"/></struct></Q>
  <O type="11" addressed="1"><struct><BIG num="0"/><PRICE num="1"/></struct></O>
  <S type="1"><struct><ID num="0"/><I_NAME num="1"/><I_SHORTNAME num="2"/></struct></S>
  <N type="3"><struct><ID num="0"/><PRICE num="1"/></struct></N>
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

// Every stored row is keyed by its field 0 and has the table's width.
void CheckTables(CFuzzController& controller) {
  for (KvDb2::CTable* table : controller.GetDataSource()->EnumTables()) {
    const KvDb2::CRowSet* rows = table->GetRowSet();
    if (rows == nullptr) continue;
    for (const auto& entry : rows->GetRows()) {
      if (entry.second.GetFieldCount() != table->GetColumnCount()) abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CFuzzController plain(false);
  static CFuzzController secure(true);
  static bool useSecure = false;
  useSecure = !useSecure;
  CFuzzController& controller = useSecure ? secure : plain;

  // Frames run from one FS to the next, as the reader cuts them.
  const char* bytes = reinterpret_cast<const char*>(data);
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
  CheckTables(controller);
  controller.GetDataSource()->ClearAllTables();
  return 0;
}
