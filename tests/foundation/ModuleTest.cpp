/*
 * Checks the module helpers: the program directory derived from a given program path, from the
 * real test binary and from a temporary directory, and the version numbers, which must match the
 * build's version constants. CProgramAt replaces the program path for one scope and puts back the
 * previous value, so a changed path does not carry into other tests.
 */
#include "foundation/Module.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/Utf8.h"
#include "tests/support/TempModuleDirectory.h"

namespace {

// Sets the program's path for one test and restores the previous one.
class CProgramAt {
 public:
  // SetModuleFileName returns the previous setting as an optional that may hold nothing; the
  // destructor passes it back unchanged, which restores the prior state.
  explicit CProgramAt(const wchar_t* path) : m_previous(Platform::SetModuleFileName(path)) {}
  ~CProgramAt() { Platform::SetModuleFileName(m_previous); }

 private:
  std::optional<std::wstring> m_previous;
};

struct DirectoryCase { const wchar_t* program; const wchar_t* directory; };
// The directory keeps everything up to and including the last '/'; a path with no '/' gives "./",
// and non-ASCII names pass through unchanged.
const DirectoryCase kDirectories[] = {
    {L"/Program Files/Terminal/app.exe", L"/Program Files/Terminal/"},
    {L"/opt/Терминал/kvzid", L"/opt/Терминал/"},
    {L"/app", L"/"},
    {L"app", L"./"},  // a bare name lies in the current directory
};

}  // namespace

TEST(Module, DirectoryIsTheProgramsFolderWithATrailingSeparator) {
  for (const auto& c : kDirectories) {
    CProgramAt program(c.program);
    EXPECT_EQ(Win32::GetModuleDirectory(nullptr), c.directory) << c.program;
  }
}

TEST(Module, DirectoryOfTheRealProgramHoldsTheProgram) {
  const std::wstring directory = Win32::GetModuleDirectory();
  ASSERT_FALSE(directory.empty());
  EXPECT_EQ(directory.back(), L'/');
  // The test binary, tests_foundation, lies in the directory that was found.
  EXPECT_TRUE(std::filesystem::exists(Platform::WideToUtf8(directory + L"tests_foundation")));
}

TEST(Module, TempModuleDirectoryTakesTheFilesAndIsRemoved) {
  std::filesystem::path path;
  {
    KvTest::CTempModuleDirectory temp;
    path = temp.Path();
    EXPECT_EQ(Win32::GetModuleDirectory(), Platform::Utf8ToWide(path.string()) + L"/");
    EXPECT_TRUE(std::filesystem::is_directory(path));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  // Once the temporary directory is gone, the module directory no longer points at it.
  EXPECT_NE(Win32::GetModuleDirectory(), Platform::Utf8ToWide(path.string()) + L"/");
}

TEST(Module, VersionIsTheBuildsVersion) {
  unsigned major = 0, minor = 0, build = 0, revision = 0;
  ASSERT_TRUE(Win32::GetModuleVersion(nullptr, major, minor, build, revision));
  EXPECT_EQ(major, unsigned{KV_VERSION_MAJOR});
  EXPECT_EQ(minor, unsigned{KV_VERSION_MINOR});
  EXPECT_EQ(build, unsigned{KV_VERSION_BUILD});
  EXPECT_EQ(revision, unsigned{KV_VERSION_REVISION});
  EXPECT_EQ(Win32::GetModuleVersionString(), Platform::Utf8ToWide(KV_VERSION_TEXT));
  Win32::VS_FIXEDFILEINFO info;
  ASSERT_TRUE(Win32::GetModuleFixedFileInfo(nullptr, info));
  // The fixed file info packs major and minor into the high dword and build and revision into the
  // low one, 16 bits each; for example, version 2.5 gives 0x00020005.
  EXPECT_EQ(info.dwFileVersionMS, (major << 16) | minor);
  EXPECT_EQ(info.dwFileVersionLS, (build << 16) | revision);
}

TEST(Module, AModuleWithoutVersionGivesFalseAndEmptyText) {
  int notTheProgram = 0;
  unsigned major = 7, minor = 7, build = 7, revision = 7;
  // The address of a local variable is not the program module, so each version read fails.
  EXPECT_FALSE(Win32::GetModuleVersion(&notTheProgram, major, minor, build, revision));
  EXPECT_EQ(Win32::GetModuleVersionString(&notTheProgram), L"");
  Win32::VS_FIXEDFILEINFO info;
  EXPECT_FALSE(Win32::GetModuleFixedFileInfo(&notTheProgram, info));
}
