/*
 * Answers GetLocaleInfoW for the decimal separator and the date, time, day and month items.
 * Overrides set through SetUserLocaleItem are looked up first. Otherwise the separator comes from
 * the environment's numeric locale, and the other items come from the Russian time locale, then
 * the environment's, then the C locale. Environment values are computed on first request and kept.
 * g_lock guards the overrides, and because EnvironmentItem runs only under it, that cache too.
 */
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
  // '.' stays when the environment's locale cannot be created or gives an empty radix character.
  std::wstring separator = L".";
  const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return separator;
  const char* radix = nl_langinfo_l(RADIXCHAR, user);
  if (radix != nullptr && *radix != '\0') separator = Platform::Utf8ToWide(radix);
  freelocale(user);
  return separator;
}

const char kInterfaceLocale[] = "ru_RU.UTF-8";
const wchar_t kInterfaceShortDate[] = L"dd.MM.yyyy";

// The date picture of a strftime date format: %d and %e, %m, %y and %Y, %b
// and %B, %a and %A become their letter runs; letters are quoted.
std::wstring PictureOfDateFormat(const std::string& format) {
  std::wstring picture;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '%' && i + 1 < format.size()) {
      // Consumes the conversion letter; an unknown conversion adds nothing, and a '%' ending the
      // format is copied as itself below.
      switch (format[++i]) {
        case 'd': picture += L"dd"; break;
        case 'e': picture += L"d"; break;
        case 'm': picture += L"MM"; break;
        case 'y': picture += L"yy"; break;
        case 'Y': picture += L"yyyy"; break;
        case 'b': case 'h': picture += L"MMM"; break;
        case 'B': picture += L"MMMM"; break;
        case 'a': picture += L"ddd"; break;
        case 'A': picture += L"dddd"; break;
        case 'D': picture += L"MM/dd/yy"; break;
        case 'F': picture += L"yyyy-MM-dd"; break;
        default: break;
      }
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      picture += L'\'';
      picture += static_cast<wchar_t>(c);
      picture += L'\'';
    } else {
      picture += Platform::Utf8ToWide(std::string(1, c));
    }
  }
  // Example: "%d.%m.%Y" gives "dd.MM.yyyy" and "%m/%d/%y" gives "MM/dd/yy"; a format that yields
  // nothing falls back to the Russian picture.
  return picture.empty() ? kInterfaceShortDate : picture;
}

// The text of a date or time item, or empty.
std::wstring EnvironmentTimeItem(LCTYPE item) {
  nl_item name;
  // So LOCALE_SDAYNAME1, Monday, maps to DAY_1 + 1 and LOCALE_SDAYNAME1 + 6, Sunday, maps to
  // DAY_1; months keep their order, and any other item returns empty.
  if (item == LOCALE_SSHORTDATE) name = D_FMT;
  else if (item == LOCALE_S1159) name = AM_STR;
  else if (item == LOCALE_S2359) name = PM_STR;
  // DAY_1 and ABDAY_1 are Sunday; the items start on Monday.
  else if (item >= LOCALE_SDAYNAME1 && item < LOCALE_SDAYNAME1 + 7) name = DAY_1 + (item - LOCALE_SDAYNAME1 + 1) % 7;
  else if (item >= LOCALE_SABBREVDAYNAME1 && item < LOCALE_SABBREVDAYNAME1 + 7)
    name = ABDAY_1 + (item - LOCALE_SABBREVDAYNAME1 + 1) % 7;
  else if (item >= LOCALE_SMONTHNAME1 && item < LOCALE_SMONTHNAME1 + 12) name = MON_1 + (item - LOCALE_SMONTHNAME1);
  else if (item >= LOCALE_SABBREVMONTHNAME1 && item < LOCALE_SABBREVMONTHNAME1 + 12)
    name = ABMON_1 + (item - LOCALE_SABBREVMONTHNAME1);
  else return {};
  // The interface is Russian, and so are its dates whatever the process's
  // locale: the machine's Russian locale where it has one, else the Russian
  // day.month.year picture with the environment's names.
  const locale_t russian = newlocale(LC_TIME_MASK, kInterfaceLocale, static_cast<locale_t>(0));
  // Without a Russian locale the short date is the fixed Russian picture, not the environment's.
  if (russian == static_cast<locale_t>(0) && item == LOCALE_SSHORTDATE) return kInterfaceShortDate;
  const locale_t user = russian != static_cast<locale_t>(0) ? russian : newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  const locale_t used = user != static_cast<locale_t>(0) ? user : newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  if (used == static_cast<locale_t>(0)) return {};
  const char* text = nl_langinfo_l(name, used);
  const std::string value = text != nullptr ? text : "";
  // Exactly one locale was created on this path; the text is copied into `value` before that
  // locale is freed.
  freelocale(used);
  return item == LOCALE_SSHORTDATE ? PictureOfDateFormat(value) : Platform::Utf8ToWide(value);
}

// The four name ranges lie back to back from LOCALE_SDAYNAME1 up to LOCALE_SABBREVMONTHNAME1 + 12,
// so one range test covers all of them.
bool IsKnownItem(LCTYPE item) {
  return item == LOCALE_SDECIMAL || item == LOCALE_SSHORTDATE || item == LOCALE_S1159 || item == LOCALE_S2359 ||
         (item >= LOCALE_SDAYNAME1 && item < LOCALE_SABBREVMONTHNAME1 + 12);
}

std::wstring EnvironmentItem(LCTYPE item) {
  if (item == LOCALE_SDECIMAL) {
    static const std::wstring separator = EnvironmentDecimalSeparator();
    return separator;
  }
  static std::map<LCTYPE, std::wstring> cache;
  auto found = cache.find(item);
  if (found == cache.end()) found = cache.emplace(item, EnvironmentTimeItem(item)).first;
  return found->second;
}

}  // namespace

int GetLocaleInfoW(LCID locale, LCTYPE item, wchar_t* data, int count) {
  // Any other locale identifier, an unknown item or a negative count gives 0, the same result as a
  // buffer that is too small.
  if (locale != LOCALE_USER_DEFAULT || !IsKnownItem(item) || count < 0) return 0;
  std::wstring value;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    auto found = g_overrides.find(item);
    value = found != g_overrides.end() ? found->second : EnvironmentItem(item);
  }
  const int needed = static_cast<int>(value.size()) + 1;
  // Example: a separator "." needs 2 characters with its terminator, and that is what a count of 0
  // returns.
  if (count == 0) return needed;
  if (data == nullptr || count < needed) return 0;
  std::wmemcpy(data, value.c_str(), static_cast<size_t>(needed));
  return needed;
}

namespace Platform {

void SetUserLocaleItem(LCTYPE item, const std::wstring& value) {
  std::lock_guard<std::mutex> guard(g_lock);
  // Erasing lets GetLocaleInfoW fall back to the environment; an item it does not know can be
  // stored but is never returned.
  if (value.empty())
    g_overrides.erase(item);
  else
    g_overrides[item] = value;
}

}  // namespace Platform
