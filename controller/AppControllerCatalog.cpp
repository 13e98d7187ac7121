// The catalog download: the query sent at log-in, the numbered parts of the
// reply, and the joined, unpacked catalog stored beside the program and
// loaded before the subscriptions go out.

#include <charconv>
#include <vector>

#include "comm/Message.h"
#include "comm/MessageBuilder.h"
#include "comm/Protocol.h"
#include "controller/AppController.h"
#include "controller/ControllerClient.h"
#include "controller/UnreadableFile.h"
#include "foundation/Exception.h"
#include "foundation/Pack.h"
#include "platform/CodePage1251.h"
#include "platform/ReplaceFile.h"
#include "platform/Utf8.h"

namespace {

// The closing reply: the type, "CATALOG" and two more fields.
constexpr int kClosingFieldCount = 4;
// Field numbers of a record.
constexpr int32_t kPartNumberField = 3;
constexpr int32_t kPartTextField = 4;
// Parts are about this long; the joined text is reserved for them.
constexpr size_t kPartReserve = 2048;

constexpr wchar_t kStoreWhere[] = L"CAppController::OnCatalogPart";
constexpr char kTempSuffix[] = ".new";
constexpr unsigned kCatalogFileMode = 0666;

// A whole decimal field; false for anything else (a part number of "7x"
// must not pass for 7).
bool ParseDecimal(const char* text, int32_t& value) {
  const char* end = text + std::char_traits<char>::length(text);
  const auto result = std::from_chars(text, end, value);
  return result.ec == std::errc() && result.ptr == end && result.ptr != text;
}

}  // namespace

std::string CAppController::MakeCatalogRequest() const {
  KvComm2::CMessageBuilder request(64);
  request.AppendFSInt(KvComm2::MessageType::kHistoryQuery).AppendGS("CATALOG").AppendUS("0");
  request.AppendRS("0").AppendRS("3").AppendRS("4");
  request.AppendGS(nullptr).AppendRS("1").AppendUS("=ZID");
  request.AppendRS("2").AppendUSString("!" + GetCatalog().GetVersion());
  request.AppendFS(nullptr);
  return request.GetBytes();
}

const std::wstring& CAppController::GetCatalogPath() {
  if (m_catalogPath.empty()) m_catalogPath = GetProgramDir() + L"/" + kCatalogFileName;
  return m_catalogPath;
}

void CAppController::LoadCatalog() {
  try {
    ReloadCatalog();
  } catch (const Win32::CException&) {
    // The tables are made from whatever loaded; the next log-in fetches the
    // whole catalog, since an empty one has the empty version. A file that is
    // there but does not load is kept aside before the download replaces it.
    CUnreadableFile::SetAside(m_mainWindow, GetCatalogPath());
  }
}

void CAppController::ReloadCatalog() {
  KvMeta::CCatalog& catalog = GetCatalog();
  catalog.SetStrictCheck(false);
  try {
    catalog.LoadFile(Platform::WideToCp1251(GetCatalogPath()));
  } catch (...) {
    // A failed load empties the catalog: tables and look-ups must follow it
    // there rather than keep what the old catalog described.
    FollowCatalog();
    throw;
  }
  FollowCatalog();
}

void CAppController::FollowCatalog() {
  if (GetDataSource() == nullptr) return;
  BuildLookups();
  CreateTables();
  CreateTransactionTables();
}

bool CAppController::OnCatalogPart(CMessage& message) {
  if (message.GetFieldCount() != kClosingFieldCount) {
    ReadCatalogRecords(message);
    return true;
  }
  // A box shown below runs a nested event loop: a connection that ends and
  // starts again meanwhile gets its own subscriptions, not these.
  const uint32_t connection = GetClient() ? GetClient()->GetConnection() : 0;
  StoreCatalogParts();
  if (GetClient() && GetClient()->GetConnection() == connection) SendSubscriptions();
  return true;
}

void CAppController::ReadCatalogRecords(const CMessage& message) {
  // Records: GS, then RS field number, US value pairs. Each record starts
  // afresh, and only one with both a number and a text is kept.
  int32_t field = -1;
  int32_t number = -1;
  std::string text;
  bool hasText = false;
  auto store = [&] {
    if (number >= 0 && hasText) m_catalogParts.emplace(number, std::move(text));
    number = -1;
    text.clear();
    hasText = false;
  };
  bool first = true;
  const int count = message.GetFieldCount();
  for (int i = 2; i < count - 1; ++i) {
    const char separator = message.GetSeparator(i);
    if (separator == GS) {
      if (!first) store();
      first = false;
      number = -1;
      text.clear();
      hasText = false;
      field = -1;
    } else if (separator == RS) {
      if (!ParseDecimal(message.GetText(i), field)) field = -1;
    } else if (separator == US) {
      if (field == kPartNumberField) {
        if (!ParseDecimal(message.GetText(i), number)) number = -1;
      } else if (field == kPartTextField) {
        text = message.GetText(i);
        hasText = true;
      }
      field = -1;
    }
  }
  store();
}

void CAppController::StoreCatalogParts() {
  if (m_catalogParts.empty()) return;
  std::vector<char> joined;
  joined.reserve(m_catalogParts.size() * kPartReserve);
  for (const auto& [number, text] : m_catalogParts) joined.insert(joined.end(), text.begin(), text.end());
  m_catalogParts.clear();

  std::vector<unsigned char> bytes;
  try {
    Win32::Unpack(joined, bytes);
    // The new catalog is loaded before it is stored, so that a catalog that
    // does not load never replaces one that does.
    GetCatalog().SetStrictCheck(false);
    GetCatalog().LoadFile(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  } catch (const Win32::CException& e) {
    e.Show(m_mainWindow);
    try {
      ReloadCatalog();
    } catch (const Win32::CException& reload) {
      reload.Show(m_mainWindow);
    }
    return;
  }
  FollowCatalog();
  // A view opened before this catalog (a first start has none) knows none of
  // its tables yet.
  RestoreTableViews();
  const std::string path = Platform::WideToUtf8(GetCatalogPath());
  const int error = Platform::ReplaceFile(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), kTempSuffix,
      kCatalogFileMode);
  if (error != 0) {
    // The session goes on with the catalog in memory; the old file stays.
    Win32::CException(kStoreWhere, L"cannot write " + GetCatalogPath() + L": " + Win32::FormatSystemMessage(error))
        .Show(m_mainWindow);
  }
}

void CAppController::SendSubscriptions() {
  CControllerClient* client = GetClient();
  if (client == nullptr) return;
  KvComm2::CMessageBuilder builder(128);
  AppendSubscriptions(builder);
  client->Send(builder.GetBytes(), false);
}
