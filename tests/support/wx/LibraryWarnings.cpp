#include "tests/support/wx/LibraryWarnings.h"

#include <dlfcn.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// GLib's log writer interface, as its headers declare it: the build has wx's
// headers but not GLib's, and GLib itself is loaded with GTK under wx.
struct GLogField {
  const char* key;
  const void* value;
  ssize_t length;
};
enum GLogWriterOutput { G_LOG_WRITER_UNHANDLED = 0, G_LOG_WRITER_HANDLED = 1 };
constexpr int kLogLevelError = 1 << 2;
constexpr int kLogLevelCritical = 1 << 3;
constexpr int kLogLevelWarning = 1 << 4;
using GLogWriterFunc = GLogWriterOutput (*)(int level, const GLogField* fields, std::size_t count, void* data);
using SetWriterFunc = void (*)(GLogWriterFunc writer, void* data, void (*freeData)(void*));

GLogWriterFunc defaultWriter = nullptr;
bool warnedOutsideTests = false;

// Messages the libraries print that no code of ours can avoid, each with why.
// Kept short: anything else a library warns about is a fault of ours.
const char* const kUnavoidable[] = {
    nullptr,
};

bool Unavoidable(const char* message) {
  for (const char* const* known = kUnavoidable; *known != nullptr; ++known)
    if (std::strstr(message, *known) != nullptr) return true;
  return false;
}

GLogWriterOutput FailTheTest(int level, const GLogField* fields, std::size_t count, void* data) {
  if ((level & (kLogLevelError | kLogLevelCritical | kLogLevelWarning)) != 0) {
    std::string domain = "(no domain)";
    const char* message = "";
    for (std::size_t i = 0; i < count; ++i) {
      if (fields[i].length != -1) continue;
      if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) domain = static_cast<const char*>(fields[i].value);
      if (std::strcmp(fields[i].key, "MESSAGE") == 0) message = static_cast<const char*>(fields[i].value);
    }
    if (!Unavoidable(message)) {
      const char* kind = (level & kLogLevelWarning) != 0 ? "WARNING" : "CRITICAL";
      if (testing::UnitTest::GetInstance()->current_test_info() != nullptr)
        ADD_FAILURE() << domain << "-" << kind << ": " << message;
      else
        warnedOutsideTests = true;
    }
  }
  return defaultWriter(level, fields, count, data);
}

}  // namespace

namespace KvTest {

void FailTestsOnLibraryWarnings() {
  auto setWriter = reinterpret_cast<SetWriterFunc>(dlsym(RTLD_DEFAULT, "g_log_set_writer_func"));
  defaultWriter = reinterpret_cast<GLogWriterFunc>(dlsym(RTLD_DEFAULT, "g_log_writer_default"));
  if (setWriter == nullptr || defaultWriter == nullptr) {
    // Without GLib's writer no warning could be seen: that is no pass.
    std::fprintf(stderr, "GLib's log writer not found: %s\n", dlerror());
    warnedOutsideTests = true;
    return;
  }
  setWriter(FailTheTest, nullptr, nullptr);
}

bool LibraryWarnedOutsideTests() { return warnedOutsideTests; }

}  // namespace KvTest
