// Replacing a file: whatever call fails, and wherever the process ends, the
// target holds either its whole old content or the whole new one.

#include "platform/ReplaceFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "tests/support/FaultyFileCalls.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempModuleDirectory.h"

namespace {

using KvTest::ReadFile;
using KvTest::WriteFile;

// Several write pieces long, so a fault can cut it in the middle.
const std::string kNew = "<?xml version=\"1.0\" ?>\n<new content=\"complete\" />\n";

struct TargetCase {
  const char* name;
  bool exists;
};
const TargetCase kTargets[] = {{"old file", true}, {"no file yet", false}};

TEST(ReplaceFile, EachFaultOrCrashLeavesTheWholeOldOrTheWholeNewFile) {
  KvTest::CTempModuleDirectory directory;
  const std::filesystem::path target = directory.File("zid_config.xml");
  const std::filesystem::path temp = directory.File("zid_config.xml_tmp");
  for (const TargetCase& c : kTargets) {
    int result = -1;
    auto prepare = [&] {
      std::filesystem::remove(temp);
      std::filesystem::remove(target);
      if (c.exists) WriteFile(target, "old settings");
      result = -1;
    };
    auto save = [&] { result = Platform::ReplaceFile(target.string(), kNew, "_tmp", 0600); };
    KvTest::ForEachFileCallFault(prepare, save, [&](const KvTest::FaultRun& run) {
      const std::string what = std::string(c.name) + ", " + run.what;
      if (run.replaced) {
        EXPECT_EQ(ReadFile(target), kNew) << what;
      } else if (c.exists) {
        EXPECT_EQ(ReadFile(target), "old settings") << what;
      } else {
        EXPECT_FALSE(std::filesystem::exists(target)) << what;
      }
      if (run.crashed) {
        // What a crash leaves behind does not stand in the next save's way.
        EXPECT_EQ(Platform::ReplaceFile(target.string(), kNew, "_tmp", 0600), 0) << what;
        EXPECT_EQ(ReadFile(target), kNew) << what;
      } else {
        EXPECT_EQ(result == 0, run.replaced) << what << ": " << result;
      }
      EXPECT_FALSE(std::filesystem::exists(temp)) << what;
    }, true);
  }
}

// The new bytes are on the disk before the rename makes them the target, and
// the rename is on the disk before the save reports success: a power cut at
// any moment finds one whole file.
TEST(ReplaceFile, SyncsTheFileBeforeTheRenameAndTheDirectoryAfterIt) {
  KvTest::CTempModuleDirectory directory;
  const std::string target = directory.File("zid_wrksp.xml").string();
  WriteFile(target, "old");
  KvTest::CFaultyFileCalls calls;
  ASSERT_EQ(Platform::ReplaceFile(target, kNew, ".new", 0644), 0);
  const std::vector<std::string> expected = {
      "open " + target + ".new", "fchmod", "write", "write", "write", "write", "fsync", "close",
      "rename " + target + ".new " + target, "open " + directory.Path().string(), "fsync", "close"};
  EXPECT_EQ(calls.Calls(), expected);
}

TEST(ReplaceFile, AnExistingFileKeepsItsPermissionsANewOneGetsTheGivenOnes) {
  KvTest::CTempModuleDirectory directory;
  namespace fs = std::filesystem;
  const fs::path fresh = directory.File("zid_catalog.xml");
  ASSERT_EQ(Platform::ReplaceFile(fresh.string(), kNew, ".new", 0600), 0);
  EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0600));

  fs::permissions(fresh, fs::perms(0640));
  ASSERT_EQ(Platform::ReplaceFile(fresh.string(), "again", ".new", 0600), 0);
  EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0640));
  EXPECT_EQ(ReadFile(fresh), "again");
}

TEST(ReplaceFile, AMissingDirectoryIsAnError) {
  KvTest::CTempModuleDirectory directory;
  EXPECT_EQ(Platform::ReplaceFile(directory.File("no/such.xml").string(), kNew, ".new", 0600), ENOENT);
}

}  // namespace
