// The test runner hands every sanitizer its options, so that a report stops
// the test and fails it. Run by hand, outside the runner, no options come and
// there is nothing to check; but where some come, all must.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif
#else
constexpr bool kThreadSanitizer = false;
#endif

struct OptionsCase {
  const char* variable;
  const char* option;
};
// The sanitized build runs UBSan beside AddressSanitizer.
const OptionsCase kOptions[] = {{"ASAN_OPTIONS", "detect_leaks=1"},
                                {"ASAN_OPTIONS", "halt_on_error=1"},
                                {"UBSAN_OPTIONS", "halt_on_error=1"},
                                {"UBSAN_OPTIONS", "print_stacktrace=1"},
                                {"TSAN_OPTIONS", "halt_on_error=1"}};

bool HasOption(const std::string& options, const std::string& option) {
  return (":" + options + ":").find(":" + option + ":") != std::string::npos;
}

TEST(SanitizerOptions, EverySanitizerGetsItsOptionsFromTheRunner) {
  if (!kAddressSanitizer && !kThreadSanitizer) GTEST_SKIP() << "not a sanitized build";
  bool anyGiven = false;
  for (const auto& c : kOptions) anyGiven = anyGiven || std::getenv(c.variable) != nullptr;
  if (!anyGiven) GTEST_SKIP() << "run outside the test runner";
  for (const auto& c : kOptions) {
    const char* options = std::getenv(c.variable);
    ASSERT_NE(options, nullptr) << c.variable;
    EXPECT_TRUE(HasOption(options, c.option)) << c.variable << "=" << options;
  }
}

}  // namespace
