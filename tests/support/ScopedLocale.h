#pragma once
// The process locale (C and C++) for one scope; the old one comes back
// whatever the test's outcome. scripts/install-deps generates the Russian
// locale, whose decimal separator is a comma.

#include <clocale>
#include <locale>
#include <stdexcept>
#include <string>

namespace KvTest {

constexpr const char* kRussianLocale = "ru_RU.UTF-8";

class CScopedLocale {
 public:
  explicit CScopedLocale(const char* name) : m_before(std::setlocale(LC_ALL, nullptr)) {
    try {
      m_previous = std::locale::global(std::locale(name));
      m_set = true;
    } catch (const std::runtime_error&) {
    }
  }
  CScopedLocale(const CScopedLocale&) = delete;
  CScopedLocale& operator=(const CScopedLocale&) = delete;
  ~CScopedLocale() {
    if (m_set) std::locale::global(m_previous);
    std::setlocale(LC_ALL, m_before.c_str());
  }
  // False when the machine lacks the locale.
  bool IsSet() const { return m_set; }

 private:
  std::string m_before;
  std::locale m_previous;
  bool m_set = false;
};

}  // namespace KvTest
