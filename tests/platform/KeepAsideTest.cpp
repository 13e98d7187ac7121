// Keeping a file that could not be read: it moves to a free ".bad" name, never
// over an earlier kept copy, byte for byte.

#include "platform/KeepAside.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "tests/support/FileBytes.h"
#include "tests/support/TempModuleDirectory.h"

namespace {

using KvTest::ReadFile;
using KvTest::WriteFile;
namespace fs = std::filesystem;

TEST(KeepAside, NothingThereIsNoFault) {
  KvTest::CTempModuleDirectory directory;
  std::string keptAs = "unchanged";
  EXPECT_EQ(Platform::KeepAside(directory.File("zid_config.xml").string(), keptAs), ENOENT);
  EXPECT_EQ(keptAs, "unchanged");
  EXPECT_TRUE(fs::is_empty(directory.Path()));
}

TEST(KeepAside, EachBrokenFileGetsTheNextFreeNameAndEarlierCopiesStay) {
  KvTest::CTempModuleDirectory directory;
  const std::string path = directory.File("zid_wrksp.xml").string();
  const char* const names[] = {".bad", ".bad.1", ".bad.2"};
  for (int i = 0; i < 3; ++i) {
    const std::string bytes = std::string("broken \0 copy ", 14) + std::to_string(i);
    WriteFile(path, bytes);
    std::string keptAs;
    ASSERT_EQ(Platform::KeepAside(path, keptAs), 0) << i;
    EXPECT_EQ(keptAs, path + names[i]);
    EXPECT_EQ(ReadFile(keptAs), bytes);
    EXPECT_FALSE(fs::exists(path));
  }
  EXPECT_EQ(ReadFile(path + ".bad"), std::string("broken \0 copy 0", 15));
}

// A name in the sequence that is free again is taken again; a kept directory
// holds its place like a file.
TEST(KeepAside, ADirectoryInTheFilesPlaceMovesWithWhatItHolds) {
  KvTest::CTempModuleDirectory directory;
  const std::string path = directory.File("zid_catalog.xml").string();
  fs::create_directory(path + ".bad");
  fs::create_directories(fs::path(path) / "inside");
  WriteFile(fs::path(path) / "inside" / "a", "a");
  std::string keptAs;
  ASSERT_EQ(Platform::KeepAside(path, keptAs), 0);
  EXPECT_EQ(keptAs, path + ".bad.1");
  EXPECT_EQ(ReadFile(fs::path(keptAs) / "inside" / "a"), "a");
  EXPECT_TRUE(fs::is_empty(path + ".bad"));
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
