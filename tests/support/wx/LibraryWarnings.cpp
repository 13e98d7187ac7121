#include "tests/support/wx/LibraryWarnings.h"

#include <cstring>

#include <glib.h>
#include <gtest/gtest.h>

#include "tests/support/wx/StderrWatch.h"
#include "tests/support/wx/ToolkitLines.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

KvTest::CStderrWatch* stderrWatch = nullptr;
std::vector<std::string> outsideTests;

void KeepOutsideTests(const std::string& what) {
  if (!what.empty()) outsideTests.push_back(what);
}

bool Listed(const char* const* list, const std::string& text) {
  for (const char* const* entry = list; *entry != nullptr; ++entry)
    if (text == *entry) return true;
  return false;
}

// A line the machine alone causes (as the one list names them) is no fault.
bool MachineCaused(const std::string& line) {
  for (const char* const* known = KvTest::ToolkitLines::kMachine; *known != nullptr; ++known)
    if (line.find(*known) != std::string::npos) return true;
  return false;
}

// The domain as listed, or one of its sub-domains ("GLib-GObject").
bool ListedDomain(const std::string& domain) {
  for (const char* const* listed = KvTest::ToolkitLines::kDomains; *listed != nullptr; ++listed) {
    const std::string name = *listed;
    if (domain == name || domain.rfind(name + "-", 0) == 0) return true;
  }
  return false;
}

// GLib's name for the level, as it prints it after the domain; null for one
// below a message (info, debug).
const char* LevelName(GLogLevelFlags level) {
  if ((level & G_LOG_LEVEL_ERROR) != 0) return "ERROR";
  if ((level & G_LOG_LEVEL_CRITICAL) != 0) return "CRITICAL";
  if ((level & G_LOG_LEVEL_WARNING) != 0) return "WARNING";
  if ((level & G_LOG_LEVEL_MESSAGE) != 0) return "Message";
  return nullptr;
}

// A listed level of a listed domain is a fault, as the scripts judge it; a
// warning or worse is from any library, as anything a library warns about
// is a fault of ours.
bool Fault(GLogLevelFlags level, const std::string& domain) {
  const char* name = LevelName(level);
  if (name == nullptr || !Listed(KvTest::ToolkitLines::kLevels, name)) return false;
  return ListedDomain(domain) || (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0;
}

GLogWriterOutput FailTheTest(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  std::string domain = "(no domain)";
  const char* message = "";
  for (gsize i = 0; i < count; ++i) {
    if (fields[i].length != -1) continue;
    if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) domain = static_cast<const char*>(fields[i].value);
    if (std::strcmp(fields[i].key, "MESSAGE") == 0) message = static_cast<const char*>(fields[i].value);
  }
  if (Fault(level, domain) && !MachineCaused(message)) {
    const std::string line = domain + "-" + LevelName(level) + ": " + message;
    if (testing::UnitTest::GetInstance()->current_test_info() != nullptr)
      ADD_FAILURE() << line;
    else
      KeepOutsideTests(line);
  }
  return g_log_writer_default(level, fields, count, data);
}

// What the libraries wrote straight to the standard error since the last
// look, as one message; empty when they wrote nothing.
std::string StderrLines() {
  std::string what;
  for (const std::string& line : stderrWatch->TakeLines())
    if (!MachineCaused(line)) what += "\n  " + line;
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
    KvTest::FailOnStderrLinesSoFar();
  }
};

}  // namespace

namespace KvTest {

std::vector<std::string> StderrMarkers() {
  std::vector<std::string> markers;
  for (const char* const* marker = ToolkitLines::kMarkers; *marker != nullptr; ++marker) markers.emplace_back(*marker);
  return markers;
}

void FailTestsOnLibraryWarnings(CStderrWatch& watch) {
  stderrWatch = &watch;
  g_log_set_writer_func(FailTheTest, nullptr, nullptr);
}

void SettleEachTestBeforeItIsJudged() {
  testing::UnitTest::GetInstance()->listeners().Append(new CTestSettler);
}

void FailOnStderrLinesSoFar() {
  const std::string lines = StderrLines();
  if (!lines.empty()) ADD_FAILURE() << lines;
}

std::vector<std::string> LibraryWarningsOutsideTests() {
  KeepOutsideTests(StderrLines());
  return outsideTests;
}

}  // namespace KvTest
