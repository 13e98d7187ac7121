#include "tests/support/wx/LibraryWarnings.h"

#include <cstring>

#include <glib.h>
#include <gtest/gtest.h>

#include "tests/support/wx/StderrWatch.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

KvTest::CStderrWatch* stderrWatch = nullptr;
std::vector<std::string> outsideTests;

void KeepOutsideTests(const std::string& what) {
  if (!what.empty()) outsideTests.push_back(what);
}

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

GLogWriterOutput FailTheTest(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  if ((level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0) {
    std::string domain = "(no domain)";
    const char* message = "";
    for (gsize i = 0; i < count; ++i) {
      if (fields[i].length != -1) continue;
      if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) domain = static_cast<const char*>(fields[i].value);
      if (std::strcmp(fields[i].key, "MESSAGE") == 0) message = static_cast<const char*>(fields[i].value);
    }
    if (!Unavoidable(message)) {
      const char* kind = (level & G_LOG_LEVEL_WARNING) != 0 ? "WARNING" : "CRITICAL";
      if (testing::UnitTest::GetInstance()->current_test_info() != nullptr)
        ADD_FAILURE() << domain << "-" << kind << ": " << message;
      else
        KeepOutsideTests(domain + "-" + kind + ": " + message);
    }
  }
  return g_log_writer_default(level, fields, count, data);
}

// What pixman wrote to the standard error since the last look, as one
// message; empty when it wrote nothing.
std::string StderrLines() {
  std::string what;
  for (const std::string& line : stderrWatch->TakeLines()) what += "\n  " + line;
  return what.empty() ? what : "on the standard error:" + what;
}

class CTestSettler : public testing::EmptyTestEventListener {
 public:
  // What pixman wrote before the test began belongs to no test.
  void OnTestStart(const testing::TestInfo&) override { KeepOutsideTests(StderrLines()); }
  // Runs before GoogleTest reports the result, as the report is the last to
  // hear of a test's end.
  // The bound only stops a test that keeps its own timer going past its end
  // from holding up the run.
  void OnTestEnd(const testing::TestInfo&) override {
    KvTest::PumpUntilQuiet();
    const std::string lines = StderrLines();
    if (!lines.empty()) ADD_FAILURE() << lines;
  }
};

}  // namespace

namespace KvTest {

void FailTestsOnLibraryWarnings(CStderrWatch& watch) {
  stderrWatch = &watch;
  g_log_set_writer_func(FailTheTest, nullptr, nullptr);
}

void SettleEachTestBeforeItIsJudged() {
  testing::UnitTest::GetInstance()->listeners().Append(new CTestSettler);
}

std::vector<std::string> LibraryWarningsOutsideTests() {
  KeepOutsideTests(StderrLines());
  return outsideTests;
}

}  // namespace KvTest
