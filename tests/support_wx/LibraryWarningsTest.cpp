// The window tests' main charges what the libraries print to the test that
// made them print it, even through what the test left for the event loop,
// and fails the program for what they print while no test runs. Seen from
// outside, on the tests of a probe program that leave complaints behind on
// purpose.

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/wx/LibraryWarnings.h"

namespace {

struct ProbeRun {
  std::string output;  // the standard output and error together
  int exitCode = -1;
};

// Runs the probe's tests that `filter` names, stopped well inside this test's
// own time limit.
ProbeRun RunProbe(const std::string& filter) {
  const std::string command = "timeout 60 '" KV_WARNING_PROBE "' --gtest_filter='" + filter + "' 2>&1";
  ProbeRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (std::size_t count = 0; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, count);
  const int status = pclose(pipe);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

// What GoogleTest printed from a test's start to its verdict, the verdict's
// line included; empty when the test never ran or never ended.
std::string Report(const std::string& output, const std::string& test) {
  const std::size_t start = output.find("[ RUN      ] " + test + "\n");
  if (start == std::string::npos) return {};
  std::size_t end = std::string::npos;
  for (const char* verdict : {"[       OK ] ", "[  FAILED  ] "})
    end = std::min(end, output.find(verdict + test + " (", start));
  if (end == std::string::npos) return {};
  return output.substr(start, output.find('\n', end) - start);
}

bool Failed(const std::string& report) { return report.find("\n[  FAILED  ] ") != std::string::npos; }
bool Passed(const std::string& report) { return report.find("\n[       OK ] ") != std::string::npos; }

// How the main charges a test with what pixman wrote, and pixman's own line.
constexpr char kPixmanCharge[] =
    "on the standard error:\n  *** BUG ***\n  In pixman_region32_init_rect: Invalid rectangle passed\n";
constexpr char kPixmanLine[] = "*** BUG ***\nIn pixman_region32_init_rect: Invalid rectangle passed\n";

struct LeftBehindCase {
  const char* test;
  const char* charge;  // what the test's failure says
};
const LeftBehindCase kLeftBehind[] = {
    {"LeftBehind.GLibWarningFromACallAfter", "KvProbe-WARNING: from a deferred call\n"},
    {"LeftBehind.GLibWarningFromAnIdleSource", "KvProbe-WARNING: from an idle source\n"},
    {"LeftBehind.GtkWarningFromTheLayoutAfterTheBody", "Gtk-WARNING: Negative content width"},
    {"LeftBehind.PixmanLineInTheBody", kPixmanCharge},
    {"LeftBehind.PixmanLineFromACallAfter", kPixmanCharge},
    {"LeftBehind.PangoWarningOnATextNotInUtf8", "Pango-WARNING: Invalid UTF-8 string passed to pango_layout_set_text()"},
    {"LeftBehind.GtkMessage", "Gtk-Message: a message of the toolkit's\n"},
};

TEST(LibraryWarnings, AComplaintFailsTheTestThatLeftItBehindAndNotTheNext) {
  for (const auto& c : kLeftBehind) {
    const ProbeRun run = RunProbe(std::string(c.test) + ":LeftBehind.NothingInTheNextTest");
    const std::string report = Report(run.output, c.test);
    EXPECT_TRUE(Failed(report) && report.find(c.charge) != std::string::npos)
        << c.test << " is not failed with \"" << c.charge << "\":\n" << run.output;
    EXPECT_TRUE(Passed(Report(run.output, "LeftBehind.NothingInTheNextTest")))
        << "the test after " << c.test << " is charged:\n" << run.output;
    EXPECT_EQ(run.exitCode, 1) << c.test;
  }
}

// CTest runs each window test in a process of its own: what the only test
// leaves behind fails it all the same.
TEST(LibraryWarnings, AComplaintLeftBehindByTheOnlyTestFailsIt) {
  for (const auto& c : kLeftBehind) {
    const ProbeRun run = RunProbe(c.test);
    const std::string report = Report(run.output, c.test);
    EXPECT_TRUE(Failed(report) && report.find(c.charge) != std::string::npos)
        << c.test << " is not failed with \"" << c.charge << "\":\n" << run.output;
    EXPECT_EQ(run.exitCode, 1) << c.test;
  }
}

struct AsWxEndsCase {
  const char* test;
  const char* named;  // what the program says as it fails
};
const AsWxEndsCase kAsWxEnds[] = {
    {"AsWxEnds.GLibWarning", "A library warned while no test ran:\n  KvProbe-WARNING: while wx ends\n"},
    {"AsWxEnds.PixmanLine",
     "A library warned while no test ran:\n  on the standard error:\n    *** BUG ***\n    In "
     "pixman_region32_init_rect: Invalid rectangle passed\n"},
};

TEST(LibraryWarnings, AComplaintWhileWxEndsFailsTheProgramNamingIt) {
  for (const auto& c : kAsWxEnds) {
    const ProbeRun run = RunProbe(c.test);
    EXPECT_TRUE(Passed(Report(run.output, c.test))) << c.test << ":\n" << run.output;
    EXPECT_NE(run.output.find(c.named), std::string::npos) << c.test << " is not named:\n" << run.output;
    EXPECT_EQ(run.exitCode, 1) << c.test;
  }
  // Whatever the main watches on the standard error still reaches it whole.
  EXPECT_NE(RunProbe("AsWxEnds.PixmanLine").output.find(kPixmanLine), std::string::npos);
}

// The failures one look at the standard error adds to the running test.
std::vector<std::string> Look() {
  testing::TestPartResultArray results;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    KvTest::FailOnStderrLinesSoFar();
  }
  std::vector<std::string> failures;
  for (int i = 0; i < results.size(); ++i) failures.emplace_back(results.GetTestPartResult(i).message());
  return failures;
}

// A test of many steps looks after each: pixman's line fails it at the look
// that follows it, which names the step, and only there, not again at the
// test's end.
TEST(LibraryWarnings, ALookFailsTheTestWithPixmansLinesSinceTheLastLook) {
  using Failures = std::vector<std::string>;
  EXPECT_EQ(Look(), Failures{});
  std::fprintf(stderr, "%s", kPixmanLine);
  EXPECT_EQ(Look(), Failures{"Failed\non the standard error:\n  *** BUG ***\n  In pixman_region32_init_rect: Invalid rectangle passed"});
  EXPECT_EQ(Look(), Failures{});
}

// A line the list names as the machine's alone (no accessibility bus) fails
// neither the test nor the program.
TEST(LibraryWarnings, ALineTheMachineAloneCausesFailsNothing) {
  const ProbeRun run = RunProbe("MachineAlone.NoAccessibilityBus");
  EXPECT_TRUE(Passed(Report(run.output, "MachineAlone.NoAccessibilityBus"))) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // It still reaches the standard error, for a person to read.
  EXPECT_NE(run.output.find("Couldn't connect to accessibility bus"), std::string::npos) << run.output;
}

}  // namespace
