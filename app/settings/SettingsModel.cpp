/*
 * Helpers behind the settings pages, kept apart from their windows: reading a port from edit text,
 * mapping list positions to stored types and back, choosing the security page's labels by type,
 * and turning rotation list positions into degrees.
 */
#include "app/settings/SettingsModel.h"

#include <cwctype>

bool ParsePortText(const std::wstring& text, int32_t& port) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::iswspace(text[begin])) ++begin;
  while (end > begin && std::iswspace(text[end - 1])) --end;
  // Blanks are trimmed first, and five digits at most keep the value below 100000, so it cannot
  // overflow int32_t; " 70000 " gets past this check and is rejected by the range check below.
  if (begin == end || end - begin > 5) return false;
  int32_t value = 0;
  for (size_t i = begin; i < end; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    value = value * 10 + (text[i] - L'0');
  }
  if (value > 65535) return false;
  port = value;
  return true;
}

int TypeToIndex(int32_t type, int count) { return type >= 0 && type < count ? type : -1; }

int32_t IndexToType(int index, int32_t stored) { return index >= 0 ? index : stored; }

CSecurityLabels SecurityLabelsOf(int32_t type) {
  switch (type) {
    case kSecurityKeyFile:
      return {L"Файл ключа", L"Имя пользователя", L"Имя сервера", true, true, false};
    case kSecurityStore:
      return {L"Хранилище", L"ID cертификата пользователя", L"ID cертификата сервера", true, false, true};
    default:
      return {L"", L"", L"", false, false, false};
  }
}

// Position 2 gives 180, while -1 (no choice) or 4 give 0.
int RotationDegrees(int index) { return index >= 0 && index <= 3 ? index * 90 : 0; }

int RotationIndex(int degrees) {
  switch (degrees) {
    case 0: return 0;
    case 90: return 1;
    case 180: return 2;
    case 270: return 3;
    default: return -1;
  }
}
