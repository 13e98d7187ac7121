/*
 * Checks the communication log file: its name, built from a prefix and a clock; the stamp before
 * each entry; the raw bytes of frames; and what closing does to the file. FixedTime is passed as
 * the clock, so names and stamps are predictable. Each test works in a fresh temporary directory.
 */
#include "comm/CommLog.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "comm/Message.h"
#include "platform/Utf8.h"
#include "tests/support/TempModuleDirectory.h"

namespace {

// Gives the one time every name and stamp in these tests uses. The file name puts year, month and
// day before the time, while the entry stamp puts the day first.
SYSTEMTIME FixedTime() {
  SYSTEMTIME t;
  t.wYear = 2009;
  t.wMonth = 6;
  t.wDay = 1;
  t.wHour = 9;
  t.wMinute = 5;
  t.wSecond = 7;
  return t;
}

// Reads in binary, so the newlines and high bytes are compared exactly as written.
std::string Read(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

TEST(CommLog, EntriesAreStampedAndMessagesWrittenAsFrames) {
  KvTest::CTempModuleDirectory directory;
  const std::filesystem::path path = directory.File("trace.20090601.090507.log");
  {
    KvComm2::CCommLog log(L"trace", true, nullptr, FixedTime);
    EXPECT_EQ(Platform::WideToUtf8(log.GetPath()), path.string());
    // Each entry is two newlines, the stamp, a space, the text, then a closing space.
    log.Write(L"\n\nConnecting...");
    const std::string frame = "\x1C" "200\x1D" "1\xC0\x1C";
    log.WriteMessage(L"\n\nIn: ", CMessage(frame.data(), frame.size()));
    // The byte overload appends the given count of raw bytes after the label, as WriteMessage does
    // with a frame.
    log.Write(L"\n\nOut: ", "\x1C" "1\x1C", 3);
    // Flushed as written: the file holds every entry while the log is open.
    EXPECT_EQ(Read(path),
              "\n\n01.06.2009 09:05:07 \n\nConnecting... "
              "\n\n01.06.2009 09:05:07 \n\nIn:  \x1C" "200\x1D" "1\xC0\x1C"
              "\n\n01.06.2009 09:05:07 \n\nOut:  \x1C" "1\x1C");
  }
  EXPECT_TRUE(std::filesystem::exists(path));
}

// A log opened with false that gets no entries has its file while it is open, and removes it on
// close.
TEST(CommLog, LogWithoutEntriesLeavesNoFile) {
  KvTest::CTempModuleDirectory directory;
  const std::filesystem::path path = directory.File("trace.20090601.090507.log");
  {
    KvComm2::CCommLog log(L"trace", false, nullptr, FixedTime);
    EXPECT_TRUE(log.HasFile());
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(CommLog, LogsOpenedWithinOneSecondNeverOverwriteEachOther) {
  KvTest::CTempModuleDirectory directory;
  const std::filesystem::path earlier = directory.File("trace.20090601.090507.log");
  // The existing file with the plain name must be left as it is. The logs opened after it take the
  // -1 and -2 suffixes in the order they were opened.
  std::ofstream(earlier, std::ios::binary) << "earlier run";
  {
    KvComm2::CCommLog first(L"trace", true, nullptr, FixedTime);
    KvComm2::CCommLog second(L"trace", true, nullptr, FixedTime);
    EXPECT_EQ(Platform::WideToUtf8(first.GetPath()), directory.File("trace.20090601.090507-1.log").string());
    EXPECT_EQ(Platform::WideToUtf8(second.GetPath()), directory.File("trace.20090601.090507-2.log").string());
    first.Write(L"first");
    second.Write(L"second");
  }
  EXPECT_EQ(Read(earlier), "earlier run");
  EXPECT_EQ(Read(directory.File("trace.20090601.090507-1.log")), "\n\n01.06.2009 09:05:07 first ");
  EXPECT_EQ(Read(directory.File("trace.20090601.090507-2.log")), "\n\n01.06.2009 09:05:07 second ");
}

TEST(CommLog, WithoutPrefixWritesNothing) {
  KvTest::CTempModuleDirectory directory;
  {
    // With no prefix there is no file, and writes do nothing. The directory stays empty.
    KvComm2::CCommLog log(nullptr, true, nullptr, FixedTime);
    EXPECT_FALSE(log.HasFile());
    log.Write(L"ignored");
  }
  EXPECT_TRUE(std::filesystem::is_empty(directory.Path()));
}
