#pragma once
// The terminal's settings: trading server and user, proxy, security keys and
// the chosen instruments, kept in "zid_config.xml" beside the executable. The
// file is read when the object is made and written only when the user
// confirms a dialog that changed settings.

#include <cstdint>
#include <map>
#include <string>

class CConfigNode;

struct CConnectionSettings {
  std::wstring m_address;
  int32_t m_port = 2900;
  int32_t m_autoConnect = 0;
  std::wstring m_user;
  std::wstring m_password;
  int32_t m_savePassword = 0;
  int32_t m_binaryProtocol = 0;
  int32_t m_journal = 0;

  CConnectionSettings();
};

// Proxy types are the positions in the proxy page's list: 0 none, 1 SOCKS v.4,
// 2 SOCKS v.5, 3 HTTPS.
struct CProxySettings {
  int32_t m_type = 0;
  int32_t m_port = 80;
  int32_t m_auth = 0;
  std::wstring m_address;
  std::wstring m_user;
  std::wstring m_password;
};

// Security type 0 is none, 1 the key file, 2 the certificate store. A type the
// settings page does not list is kept as it is.
struct CSecuritySettings {
  int32_t m_type = 0;
  std::wstring m_keyStore;
  std::wstring m_ownKey;
  std::wstring m_serverKey;
};

// Market code -> instrument key -> instrument short name.
using CInstrumentMap = std::map<std::wstring, std::map<std::wstring, std::wstring>>;

class CProgramConfig {
 public:
  static constexpr const char* kFileName = "zid_config.xml";
  // The product's name: the root of this file, and what the workspace file
  // says it belongs to.
  static constexpr const char* kProductName = "KvZID";
  static constexpr const wchar_t* kDefaultServerAddress = L"127.0.0.1";
  static constexpr int32_t kDefaultServerPort = 2900;
  static constexpr int32_t kDefaultProxyPort = 80;

  // Sets the defaults, then loads the file.
  CProgramConfig();
  CProgramConfig(const CProgramConfig&) = delete;
  CProgramConfig& operator=(const CProgramConfig&) = delete;
  virtual ~CProgramConfig();

  // False when the file is missing or unreadable or lacks "Connection",
  // "Host" or "Proxy"; what was read before that stays. Ports outside
  // 1..65535 become their defaults on every way out.
  bool Load();
  // Writes the whole file, readable by its owner only (it may hold passwords).
  // A failure throws.
  void Save();

  // The executable's directory, without a trailing separator.
  const std::string& GetProgramDir();
  // The security library of a security type; empty for a type that has none.
  std::string GetSecurityLibraryPath(int32_t type);
  // The full path of "zid_config.xml".
  std::wstring GetFilePath() const;

  CConnectionSettings& GetConnection() { return m_connection; }
  CProxySettings& GetProxy() { return m_proxy; }
  CSecuritySettings& GetSecurity() { return m_security; }
  CInstrumentMap& GetInstruments() { return m_instruments; }
  CInstrumentMap& GetPreviousInstruments() { return m_previousInstruments; }
  const CConnectionSettings& GetConnection() const { return m_connection; }
  const CProxySettings& GetProxy() const { return m_proxy; }
  const CSecuritySettings& GetSecurity() const { return m_security; }
  const CInstrumentMap& GetInstruments() const { return m_instruments; }
  const CInstrumentMap& GetPreviousInstruments() const { return m_previousInstruments; }

 private:
  bool LoadFrom(const CConfigNode& root);
  void ClampPorts();

  CConnectionSettings m_connection;
  CProxySettings m_proxy;
  CSecuritySettings m_security;
  CInstrumentMap m_instruments;
  CInstrumentMap m_previousInstruments;
  std::string m_programDir;
};
