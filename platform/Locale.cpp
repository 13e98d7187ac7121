#include "platform/Locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cwchar>
#include <map>
#include <mutex>

#include "platform/Utf8.h"

namespace {

std::mutex g_lock;
std::map<LCTYPE, std::wstring> g_overrides;

std::wstring EnvironmentDecimalSeparator() {
  std::wstring separator = L".";
  const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return separator;
  const char* radix = nl_langinfo_l(RADIXCHAR, user);
  if (radix != nullptr && *radix != '\0') separator = Platform::Utf8ToWide(radix);
  freelocale(user);
  return separator;
}

}  // namespace

int GetLocaleInfoW(LCID locale, LCTYPE item, wchar_t* data, int count) {
  if (locale != LOCALE_USER_DEFAULT || item != LOCALE_SDECIMAL || count < 0) return 0;
  std::wstring value;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    auto found = g_overrides.find(item);
    if (found != g_overrides.end()) {
      value = found->second;
    } else {
      static const std::wstring environment = EnvironmentDecimalSeparator();
      value = environment;
    }
  }
  const int needed = static_cast<int>(value.size()) + 1;
  if (count == 0) return needed;
  if (data == nullptr || count < needed) return 0;
  std::wmemcpy(data, value.c_str(), static_cast<size_t>(needed));
  return needed;
}

namespace Platform {

void SetUserLocaleItem(LCTYPE item, const std::wstring& value) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (value.empty())
    g_overrides.erase(item);
  else
    g_overrides[item] = value;
}

}  // namespace Platform
