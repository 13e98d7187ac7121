// scripts/demo-config, the step of scripts/run --demo that points the
// terminal's folder at the demo server: what the user saved between two starts
// survives, and the terminal still reads the file.

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "controller/ProgramConfig.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempModuleDirectory.h"

namespace {

using KvTest::ReadFile;
using KvTest::WriteFile;

// The script's exit status for the folder and port.
int DemoConfig(const KvTest::CTempModuleDirectory& directory, const std::string& port) {
  const std::string command =
      std::string("'") + KV_SCRIPTS_DIR + "/demo-config' '" + directory.Path().string() + "' " + port;
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(DemoConfig, FirstStartWritesSettingsTheTerminalReads) {
  KvTest::CTempModuleDirectory directory;
  ASSERT_EQ(DemoConfig(directory, "40001"), 0);
  CProgramConfig config;
  ASSERT_TRUE(config.Load());
  EXPECT_EQ(config.GetConnection().m_address, L"127.0.0.1");
  EXPECT_EQ(config.GetConnection().m_port, 40001);
  EXPECT_EQ(config.GetConnection().m_user, L"user");
  EXPECT_EQ(config.GetConnection().m_password, L"secret");
  EXPECT_EQ(config.GetInstruments().at(L"EQBR").at(L"SBER"), L"Сбербанк");
  EXPECT_EQ(config.GetInstruments().at(L"FUTS").at(L"RIZ6"), L"РТС-12.26");
  EXPECT_NE(ReadFile(directory.File("zid_wrksp.xml")).find("<table active=\"1\" composite=\"1\" id=\"32779\"/>"),
            std::string::npos);
}

// An instrument added in the dialog and saved with OK, and the workspace the
// terminal kept, are there at the next start; only the port has changed.
TEST(DemoConfig, NextStartKeepsWhatTheUserSavedAndTakesTheNewPort) {
  KvTest::CTempModuleDirectory directory;
  ASSERT_EQ(DemoConfig(directory, "40001"), 0);
  std::string saved;
  {
    CProgramConfig config;
    config.GetInstruments()[L"EQBR"][L"MGNT"] = L"Магнит";
    config.Save();
    saved = ReadFile(directory.File("zid_config.xml"));
  }
  const std::string workspace = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n<config prog=\"KvZID\" />\n";
  WriteFile(directory.File("zid_wrksp.xml"), workspace);

  ASSERT_EQ(DemoConfig(directory, "40002"), 0);
  std::string expected = saved;
  const size_t port = expected.find("Port=\"40001\"");
  ASSERT_NE(port, std::string::npos);
  expected.replace(port, 12, "Port=\"40002\"");
  EXPECT_EQ(ReadFile(directory.File("zid_config.xml")), expected);
  EXPECT_EQ(ReadFile(directory.File("zid_wrksp.xml")), workspace);

  CProgramConfig config;
  ASSERT_TRUE(config.Load());
  EXPECT_EQ(config.GetConnection().m_port, 40002);
  EXPECT_EQ(config.GetProxy().m_port, 80);
  EXPECT_EQ(config.GetInstruments().at(L"EQBR").at(L"MGNT"), L"Магнит");
  EXPECT_EQ(config.GetInstruments().at(L"EQBR").size(), 4u);
}

// Settings that name no server port are the user's own; they stay as they are.
TEST(DemoConfig, SettingsWithoutAServerPortAreLeftAlone) {
  KvTest::CTempModuleDirectory directory;
  const std::string own = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n<KvZID>\n <Connection>\n"
                          "  <Host Addr=\"10.1.1.1\" User=\"\xC8\" />\n </Connection>\n</KvZID>\n";
  WriteFile(directory.File("zid_config.xml"), own);
  ASSERT_EQ(DemoConfig(directory, "40003"), 0);
  EXPECT_EQ(ReadFile(directory.File("zid_config.xml")), own);
}
