/*
 * Finds the machine's time zone as a POSIX TZ rule and turns it into TIME_ZONE_INFORMATION. The
 * rule comes from the TZ variable itself, from the last line of the zone file TZ names, or from
 * /etc/localtime. CRuleReader walks the rule text, and ReadTransition turns each change date into
 * a SYSTEMTIME. Offsets keep the POSIX sign, positive west of Greenwich, in minutes. When no rule
 * can be read or parsed, the offset the C runtime reports for now is used, without daylight
 * saving.
 */
#include "platform/TimeZone.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

#include "platform/Utf8.h"

namespace Platform {
namespace {

// Zone files are a few kilobytes; anything far larger is not one.
constexpr std::streamsize kMaxZoneFileBytes = 1 << 20;
constexpr const char* kZoneDirectory = "/usr/share/zoneinfo";
// Day of the year (1-365, February 29 never counted) to month and day.
constexpr int kCommonMonthStart[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// A forward-only cursor over the rule. It holds only a view, so the text must outlive the reader.
class CRuleReader {
 public:
  explicit CRuleReader(std::string_view text) : m_text(text) {}

  bool AtEnd() const { return m_pos == m_text.size(); }
  bool Take(char c) {
    if (m_pos < m_text.size() && m_text[m_pos] == c) {
      ++m_pos;
      return true;
    }
    return false;
  }
  char Peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }

  // A zone name: three or more letters, or anything but '>' between '<' and '>'.
  std::optional<std::string> Name() {
    const size_t start = m_pos;
    if (Take('<')) {
      while (m_pos < m_text.size() && m_text[m_pos] != '>') ++m_pos;
      if (!Take('>')) return std::nullopt;
      // m_pos is past '>' here, so both brackets are dropped. For "<+03>", start is 0, m_pos is 5
      // and the name is "+03".
      const std::string name(m_text.substr(start + 1, m_pos - start - 2));
      if (name.size() < 3) return std::nullopt;
      return name;
    }
    while (m_pos < m_text.size() && std::isalpha(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
    if (m_pos - start < 3) return std::nullopt;
    return std::string(m_text.substr(start, m_pos - start));
  }

  std::optional<int> Number(int maxDigits) {
    int value = 0, digits = 0;
    // Reads at most maxDigits digits and no sign, leaving the rest for the next step.
    while (digits < maxDigits && std::isdigit(static_cast<unsigned char>(Peek()))) {
      value = value * 10 + (m_text[m_pos++] - '0');
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
  }

  // [+-]hh[:mm[:ss]] in seconds, hours up to 167.
  std::optional<int> Duration() {
    int sign = 1;
    // The sign is optional, and a '+' is consumed without changing anything.
    if (Take('-')) sign = -1;
    else Take('+');
    const auto hours = Number(3);
    if (!hours || *hours > 167) return std::nullopt;
    int seconds = *hours * 3600;
    for (int unit : {60, 1}) {
      if (!Take(':')) break;
      const auto part = Number(2);
      if (!part || *part > 59) return std::nullopt;
      seconds += *part * unit;
    }
    // For example, "-1:30" gives -(3600 + 30*60) = -5400 seconds.
    return sign * seconds;
  }

 private:
  std::string_view m_text;
  size_t m_pos = 0;
};

// A transition "Mm.w.d" or "Jn", with an optional "/time", as a record date.
std::optional<SYSTEMTIME> ReadTransition(CRuleReader& reader) {
  // SYSTEMTIME's members start at zero, so an "M" date keeps wYear 0 and a "J" date sets it, which
  // tells the two kinds apart.
  SYSTEMTIME date;
  if (reader.Take('M')) {
    const auto month = reader.Number(2);
    if (!month || *month < 1 || *month > 12 || !reader.Take('.')) return std::nullopt;
    const auto week = reader.Number(1);
    if (!week || *week < 1 || *week > 5 || !reader.Take('.')) return std::nullopt;
    const auto weekday = reader.Number(1);
    if (!weekday || *weekday > 6) return std::nullopt;
    date.wMonth = static_cast<WORD>(*month);
    // For "M" rules, wDay holds the week number and wDayOfWeek the weekday; wDay is not a day of
    // the month here.
    date.wDay = static_cast<WORD>(*week);
    date.wDayOfWeek = static_cast<WORD>(*weekday);
  } else if (reader.Take('J')) {
    const auto day = reader.Number(3);
    if (!day || *day < 1 || *day > 365) return std::nullopt;
    int month = 0;
    while (kCommonMonthStart[month + 1] < *day) ++month;
    date.wYear = 1;  // any year but 0: the same date every year
    date.wMonth = static_cast<WORD>(month + 1);
    date.wDay = static_cast<WORD>(*day - kCommonMonthStart[month]);
  } else {
    return std::nullopt;  // a zero-based day number moves with 29 February
  }
  // The change happens at 02:00 when no time is given. Negative times are refused, but times past
  // 24 hours are kept, so wHour can exceed 23.
  int time = 2 * 3600;
  if (reader.Take('/')) {
    const auto given = reader.Duration();
    if (!given || *given < 0) return std::nullopt;
    time = *given;
  }
  date.wHour = static_cast<WORD>(time / 3600);
  date.wMinute = static_cast<WORD>(time / 60 % 60);
  date.wSecond = static_cast<WORD>(time % 60);
  return date;
}

std::optional<std::string> ZoneFileRuleOfName(std::string name) {
  if (!name.empty() && name[0] == ':') name.erase(0, 1);
  // A leading ':' is dropped, and any name containing ".." is refused rather than opened.
  if (name.empty() || name.find("..") != std::string::npos) return std::nullopt;
  if (name[0] == '/') return ReadZoneFileRule(name);
  const char* directory = std::getenv("TZDIR");
  // Relative names are looked up under TZDIR when it is set, and otherwise under the zoneinfo
  // directory.
  return ReadZoneFileRule(std::string(directory != nullptr ? directory : kZoneDirectory) + "/" + name);
}

// The offset in effect now, as a zone without daylight saving.
TIME_ZONE_INFORMATION CurrentFixedZone() {
  TIME_ZONE_INFORMATION zone;
  tzset();  // localtime_r need not look at TZ again by itself
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) != nullptr) {
    // tm_gmtoff counts seconds east, while Bias counts minutes west, so 3600 gives -60.
    zone.Bias = static_cast<LONG>(-local.tm_gmtoff / 60);
    if (local.tm_zone != nullptr) zone.StandardName = Utf8ToWide(local.tm_zone);
  }
  // When localtime_r fails, the zone is returned as default-constructed.
  return zone;
}

}  // namespace

std::optional<TIME_ZONE_INFORMATION> ParsePosixTimeZone(std::string_view rule) {
  CRuleReader reader(rule);
  TIME_ZONE_INFORMATION zone;
  const auto standardName = reader.Name();
  if (!standardName) return std::nullopt;
  const auto standardOffset = reader.Duration();
  if (!standardOffset) return std::nullopt;
  zone.StandardName = Utf8ToWide(*standardName);
  // For example, "EST5EDT,M3.2.0,M11.1.0" gives an offset of 18000 seconds and a Bias of 300.
  zone.Bias = *standardOffset / 60;
  if (reader.AtEnd()) return zone;

  const auto daylightName = reader.Name();
  if (!daylightName) return std::nullopt;
  zone.DaylightName = Utf8ToWide(*daylightName);
  // Without an explicit daylight offset, daylight time is one hour east of standard. 18000 becomes
  // 14400, and DaylightBias below comes to (14400 - 18000) / 60 = -60.
  int daylightOffset = *standardOffset - 3600;
  // A daylight offset, when present, sits between the daylight name and the first comma.
  if (reader.Peek() != ',' && !reader.AtEnd()) {
    const auto given = reader.Duration();
    if (!given) return std::nullopt;
    daylightOffset = *given;
  }
  std::optional<SYSTEMTIME> start, end;
  if (reader.AtEnd()) {
    // No dates given: the rule POSIX systems assume, second Sunday of March to
    // first Sunday of November.
    CRuleReader fallback("M3.2.0,M11.1.0");
    start = ReadTransition(fallback);
    fallback.Take(',');
    end = ReadTransition(fallback);
  } else {
    if (!reader.Take(',')) return std::nullopt;
    start = ReadTransition(reader);
    if (!start || !reader.Take(',')) return std::nullopt;
    end = ReadTransition(reader);
  }
  // Any text left after the end date makes the whole rule invalid.
  if (!start || !end || !reader.AtEnd()) return std::nullopt;
  zone.DaylightDate = *start;
  zone.StandardDate = *end;
  zone.DaylightBias = (daylightOffset - *standardOffset) / 60;
  // "Daylight" all year round is a fixed zone at the daylight offset.
  if (zone.DaylightBias == 0) {
    zone.DaylightDate = zone.StandardDate = SYSTEMTIME{};
  }
  return zone;
}

std::optional<std::string> ReadZoneFileRule(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string bytes;
  // One byte beyond the limit is read, so an oversized file can be told apart from one of exactly
  // the limit.
  bytes.resize(kMaxZoneFileBytes + 1);
  file.read(bytes.data(), kMaxZoneFileBytes + 1);
  bytes.resize(static_cast<size_t>(file.gcount()));
  if (bytes.size() > static_cast<size_t>(kMaxZoneFileBytes)) return std::nullopt;
  // Only version 2 and later files carry the rule on their last line, so a version byte below '2'
  // is refused.
  if (bytes.size() < 5 || bytes.compare(0, 4, "TZif") != 0 || bytes[4] < '2') return std::nullopt;
  if (bytes.back() != '\n') return std::nullopt;
  // The rule is the last line, "\n<rule>\n". The search starts before the final newline to find
  // the one that opens the rule: "...\nCET-1CEST,M3.5.0,M10.5.0/3\n" yields
  // "CET-1CEST,M3.5.0,M10.5.0/3".
  const size_t start = bytes.rfind('\n', bytes.size() - 2);
  if (start == std::string::npos) return std::nullopt;
  std::string rule = bytes.substr(start + 1, bytes.size() - start - 2);
  // An empty last line means the file has no rule.
  if (rule.empty()) return std::nullopt;
  return rule;
}

TIME_ZONE_INFORMATION GetTimeZoneInformation() {
  std::optional<std::string> rule;
  if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
    // TZ is first tried as a rule. A zone name such as "Europe/Paris" fails there, because '/'
    // cannot start an offset, and is then read as a zone file.
    if (auto zone = ParsePosixTimeZone(tz)) return *zone;
    rule = ZoneFileRuleOfName(tz);
  } else {
    rule = ReadZoneFileRule("/etc/localtime");
  }
  if (rule) {
    if (auto zone = ParsePosixTimeZone(*rule)) return *zone;
  }
  // The runtime still knows the offset of a zone whose rule we cannot hold.
  return CurrentFixedZone();
}

}  // namespace Platform
