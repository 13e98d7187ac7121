#pragma once
// The settings pages' rules, apart from their windows: each editing page
// works on a copy of one record of the program configuration and, when the
// sheet is confirmed, copies it back and saves the whole file; ports are
// integers from 0 to 65535; list positions are the stored types; the
// security page's labels follow its type; the rotation list's positions are
// quarter turns.

#include <cstdint>
#include <string>

#include "controller/ProgramConfig.h"

// The box a port outside 0..65535 (or no number at all) gets.
constexpr const wchar_t* kPortRangeText = L"Введите целое число от 0 до 65535.";

// False for anything but an integer from 0 to 65535 (spaces around it are fine).
bool ParsePortText(const std::wstring& text, int32_t& port);

// The list position that shows a stored type; -1 when the list (of `count`
// items) has none for it.
int TypeToIndex(int32_t type, int count);
// The type to store from a list position: with nothing chosen the stored
// type stays (a type the list does not offer is kept, never replaced by -1).
int32_t IndexToType(int index, int32_t stored);

// The security types beside 0 (none): a key file, a certificate store.
constexpr int32_t kSecurityKeyFile = 1;
constexpr int32_t kSecurityStore = 2;

// The security page by type: the three labels and what is shown.
struct CSecurityLabels {
  std::wstring keyStore;
  std::wstring ownKey;
  std::wstring serverKey;
  bool showKeys;       // the labels and the three edits
  bool showBrowse;     // "..." (a key file)
  bool showConfigure;  // "Настроить" (a certificate store)
};
CSecurityLabels SecurityLabelsOf(int32_t type);

// Rotation list positions 0..3 are 0, 90, 180 and 270 degrees; any other
// position is 0 degrees, and an unknown orientation has no position (-1).
int RotationDegrees(int index);
int RotationIndex(int degrees);

// A working copy of one record of the configuration.
template <class Record, Record& (CProgramConfig::*Get)()>
class CSettingsRecord {
 public:
  explicit CSettingsRecord(CProgramConfig& config) : m_config(config), m_working((config.*Get)()) {}
  Record& Working() { return m_working; }
  const Record& Working() const { return m_working; }
  // The record back into the configuration, and the file saved.
  void Apply() {
    (m_config.*Get)() = m_working;
    m_config.Save();
  }

 private:
  CProgramConfig& m_config;
  Record m_working;
};

using CConnectionPageModel = CSettingsRecord<CConnectionSettings, &CProgramConfig::GetConnection>;
using CProxyPageModel = CSettingsRecord<CProxySettings, &CProgramConfig::GetProxy>;
using CSecurityPageModel = CSettingsRecord<CSecuritySettings, &CProgramConfig::GetSecurity>;
