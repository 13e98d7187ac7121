/*
 * Holds the program's settings and maps them to and from a configuration file in the module's
 * directory: connection and host, proxy, security, and instrument short names per market. The
 * constructor loads; Load keeps current values for anything the file lacks, sets an unreadable
 * file aside and then corrects out-of-range ports. Save rebuilds the whole tree from the fields
 * each time and writes it readable by its owner only. Market codes and instrument keys become
 * element names, so names the parser would refuse are skipped on save.
 */
#include "controller/ProgramConfig.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "controller/UnreadableFile.h"
#include "foundation/ConfigNode.h"
#include "foundation/Exception.h"
#include "foundation/Module.h"
#include "platform/CodePage1251.h"
#include "platform/Utf8.h"

namespace {

// The root element is named after the product.
constexpr const char* kRoot = CProgramConfig::kProductName;
constexpr char kProgramVersion[] = "program_version";
constexpr char kConnection[] = "Connection";
constexpr char kHost[] = "Host";
constexpr char kProxy[] = "Proxy";
constexpr char kSecurity[] = "Security";
constexpr char kInstruments[] = "Instruments";
constexpr char kGeneral[] = "General";
constexpr char kAutoConnection[] = "AutoConnection";
constexpr char kJournal[] = "Journal";
constexpr char kUseBinary[] = "UseBinary";
constexpr char kAddr[] = "Addr";
constexpr char kPort[] = "Port";
constexpr char kUser[] = "User";
constexpr char kPasswd[] = "Passwd";
constexpr char kSavePasswd[] = "SavePasswd";
constexpr char kType[] = "Type";
constexpr char kAuth[] = "Auth";
constexpr char kBase[] = "Base";
constexpr char kPrivate[] = "Private";
constexpr char kPublic[] = "Public";
constexpr char kSecname[] = "Secname";
constexpr char kKeyFileLibrary[] = "kvsecure.dll";
constexpr char kCertificateLibrary[] = "kvsecmp.dll";

// The file may hold passwords: only its owner may read it.
constexpr unsigned kOwnerOnly = 0600;

std::wstring TextAttribute(const CConfigNode& node, const char* name, const std::wstring& fallback) {
  // The fallback is used only when the attribute is absent; a present but empty attribute gives an
  // empty text.
  return node.HasAttribute(name) ? Platform::Cp1251ToWide(node.GetAttribute(name)) : fallback;
}

// Example: 0, a negative port or 70000 is invalid; 1 and 65535 are valid.
bool IsValidPort(int32_t port) { return port >= 1 && port <= 65535; }

// Market codes and instrument keys become element names; one the parser would
// refuse would make the whole file unreadable, so it is left out and said so.
bool IsWritableName(const std::string& name, const char* what) {
  // The warning goes to stderr with the name converted to UTF-8 for printing.
  if (CConfigNode::IsReadableName(name)) return true;
  std::fprintf(stderr, "%s: %s \"%s\" skipped, it is not a valid XML name\n",
               CProgramConfig::kFileName, what,
               Platform::WideToUtf8(Platform::Cp1251ToWide(name)).c_str());
  return false;
}

}  // namespace

// A new object starts with the default server address before anything is loaded.
CConnectionSettings::CConnectionSettings() : m_address(CProgramConfig::kDefaultServerAddress) {}

// Loaded at once, so every getter sees the file's values or the defaults.
CProgramConfig::CProgramConfig() { Load(); }

CProgramConfig::~CProgramConfig() = default;

std::wstring CProgramConfig::GetFilePath() const {
  // The directory is joined without a separator, so it is taken to end in one, the same trailing
  // '/' GetProgramDir strips.
  return Win32::GetModuleDirectory() + Platform::Cp1251ToWide(kFileName);
}

const std::string& CProgramConfig::GetProgramDir() {
  // Computed once and cached; size > 1 keeps a bare "/" as it is.
  if (m_programDir.empty()) {
    std::wstring directory = Win32::GetModuleDirectory();
    if (directory.size() > 1 && directory.back() == L'/') directory.pop_back();
    m_programDir = Platform::WideToUtf8(directory);
  }
  return m_programDir;
}

std::string CProgramConfig::GetSecurityLibraryPath(int32_t type) {
  // Type 1 chooses the key-file library, type 2 the certificate library; any other type gives an
  // empty path.
  const char* library = type == 1 ? kKeyFileLibrary : type == 2 ? kCertificateLibrary : nullptr;
  if (!library) return {};
  return GetProgramDir() + "/" + library;
}

void CProgramConfig::ClampPorts() {
  // Invalid ports fall back to the defaults, whether they came from the file or were set in code.
  if (!IsValidPort(m_connection.m_port)) m_connection.m_port = kDefaultServerPort;
  if (!IsValidPort(m_proxy.m_port)) m_proxy.m_port = kDefaultProxyPort;
}

bool CProgramConfig::Load() {
  std::unique_ptr<CConfigNode> root;
  try {
    root = CConfigNode::Load(GetFilePath());
  } catch (...) {
    // A missing or broken file leaves the settings as they are; a broken one
    // is kept aside before the next save writes a new file in its place.
    CUnreadableFile::SetAside(nullptr, GetFilePath());
  }
  // True only when the file was read and held Connection, Host and Proxy; ClampPorts runs in every
  // case, a missing file included.
  const bool complete = root && LoadFrom(*root);
  ClampPorts();
  return complete;
}

bool CProgramConfig::LoadFrom(const CConfigNode& root) {
  const CConfigNode* connection = root.FindChild(kConnection);
  // Each early return keeps the values already read from the file and leaves the rest as they
  // were.
  if (!connection) return false;
  m_connection.m_autoConnect = connection->GetAttributeLong(kAutoConnection, 0);
  m_connection.m_journal = connection->GetAttributeLong(kJournal, 0);
  m_connection.m_binaryProtocol = connection->GetAttributeLong(kUseBinary, 0);

  const CConfigNode* host = connection->FindChild(kHost);
  if (!host) return false;
  m_connection.m_address = TextAttribute(*host, kAddr, kDefaultServerAddress);
  m_connection.m_port = host->GetAttributeLong(kPort, kDefaultServerPort);
  m_connection.m_user = TextAttribute(*host, kUser, L"");
  // A password in the file is taken whatever the save flag says.
  m_connection.m_password = TextAttribute(*host, kPasswd, L"");
  m_connection.m_savePassword = host->GetAttributeLong(kSavePasswd, 0);

  const CConfigNode* proxy = connection->FindChild(kProxy);
  if (!proxy) return false;
  m_proxy.m_address = TextAttribute(*proxy, kAddr, L"");
  m_proxy.m_port = proxy->GetAttributeLong(kPort, kDefaultProxyPort);
  m_proxy.m_user = TextAttribute(*proxy, kUser, L"");
  m_proxy.m_password = TextAttribute(*proxy, kPasswd, L"");
  m_proxy.m_type = proxy->GetAttributeLong(kType, 0);
  m_proxy.m_auth = proxy->GetAttributeLong(kAuth, 0);

  // Security is optional: without it the security settings stay as they were and the load still
  // succeeds.
  if (const CConfigNode* security = root.FindChild(kSecurity)) {
    m_security.m_type = security->GetAttributeLong(kType, 0);
    m_security.m_keyStore = TextAttribute(*security, kBase, L"");
    m_security.m_ownKey = TextAttribute(*security, kPrivate, L"");
    m_security.m_serverKey = TextAttribute(*security, kPublic, L"");
  }

  // Cleared only once the required sections were found, so an incomplete file keeps the previous
  // instrument list.
  m_instruments.clear();
  if (const CConfigNode* instruments = root.FindChild(kInstruments)) {
    for (int i = 0; i < instruments->GetChildCount(); ++i) {
      const CConfigNode* market = instruments->GetChild(i);
      // Element names are code-page-1251 texts; a repeated instrument name in one market keeps the
      // last Secname.
      auto& entries = m_instruments[Platform::Cp1251ToWide(market->GetName())];
      for (int j = 0; j < market->GetChildCount(); ++j) {
        const CConfigNode* instrument = market->GetChild(j);
        entries[Platform::Cp1251ToWide(instrument->GetName())] =
            TextAttribute(*instrument, kSecname, L"");
      }
    }
  }
  return true;
}

void CProgramConfig::Save() {
  CConfigNode root(kRoot);
  root.SetAttribute(kProgramVersion, Win32::GetModuleVersionString());

  CConfigNode* connection = root.AddNewChild(kConnection);
  connection->SetAttributeLong(kAutoConnection, m_connection.m_autoConnect);
  connection->SetAttributeLong(kJournal, m_connection.m_journal);
  connection->SetAttributeLong(kUseBinary, m_connection.m_binaryProtocol);

  CConfigNode* host = connection->AddNewChild(kHost);
  host->SetAttribute(kAddr, m_connection.m_address);
  host->SetAttributeLong(kPort, m_connection.m_port);
  host->SetAttribute(kUser, m_connection.m_user);
  host->SetAttributeLong(kSavePasswd, m_connection.m_savePassword);
  // The host password is written only when the save flag is set; the proxy password below is
  // always written.
  if (m_connection.m_savePassword != 0) host->SetAttribute(kPasswd, m_connection.m_password);

  CConfigNode* proxy = connection->AddNewChild(kProxy);
  proxy->SetAttribute(kAddr, m_proxy.m_address);
  proxy->SetAttributeLong(kPort, m_proxy.m_port);
  proxy->SetAttribute(kUser, m_proxy.m_user);
  proxy->SetAttribute(kPasswd, m_proxy.m_password);
  proxy->SetAttributeLong(kType, m_proxy.m_type);
  proxy->SetAttributeLong(kAuth, m_proxy.m_auth);

  CConfigNode* security = root.AddNewChild(kSecurity);
  security->SetAttributeLong(kType, m_security.m_type);
  security->SetAttribute(kBase, m_security.m_keyStore);
  security->SetAttribute(kPrivate, m_security.m_ownKey);
  security->SetAttribute(kPublic, m_security.m_serverKey);

  CConfigNode* instruments = root.AddNewChild(kInstruments);
  for (const auto& [marketCode, entries] : m_instruments) {
    const std::string marketName = Platform::WideToCp1251(marketCode);
    // A skipped market drops all its instruments from the saved file.
    if (!IsWritableName(marketName, "market code")) continue;
    CConfigNode* market = instruments->AddNewChild(marketName);
    for (const auto& [key, shortName] : entries) {
      const std::string keyName = Platform::WideToCp1251(key);
      if (!IsWritableName(keyName, "instrument key")) continue;
      market->AddNewChild(keyName)->SetAttribute(kSecname, shortName);
    }
  }
  // An empty General element is always written.
  root.AddNewChild(kGeneral);

  // An existing file keeps its permissions through the replacement, so one
  // left readable by others is closed first.
  const std::wstring path = GetFilePath();
  const std::string osPath = Platform::WideToUtf8(path);
  // Only a regular file with group or other bits set is changed; example: 0644 & 0700 gives 0600.
  struct stat existing {};
  if (::stat(osPath.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
      (existing.st_mode & 077) != 0) {
    ::chmod(osPath.c_str(), existing.st_mode & 0700);
  }
  // kOwnerOnly gives a newly created file owner read and write only.
  root.Save(path, 0, nullptr, kOwnerOnly);
}
