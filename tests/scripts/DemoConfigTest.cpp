// scripts/demo-config, the step of scripts/run --demo that points the
// terminal's folder at the demo server: what the user saved between two starts
// survives, and the terminal still reads the file.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "controller/ProgramConfig.h"
#include "foundation/ConfigNode.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempModuleDirectory.h"

namespace {

using KvTest::ReadFile;
using KvTest::WriteFile;

// The script's exit status for the folder and port, run with the environment
// given (NAME='value' ...) and, when asked, its error output.
int DemoConfig(const KvTest::CTempModuleDirectory& directory, const std::string& port,
               const std::string& environment = "", std::string* errors = nullptr) {
  std::string command = environment + " '" + KV_SCRIPTS_DIR + "/demo-config' '" + directory.Path().string() +
                        "' " + port;
  const std::filesystem::path errorFile = directory.Path().parent_path() /
                                          (directory.Path().filename().string() + ".stderr");
  if (errors != nullptr) command += " 2>'" + errorFile.string() + "'";
  const int status = std::system(command.c_str());
  if (errors != nullptr) {
    *errors = ReadFile(errorFile);
    std::filesystem::remove(errorFile);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::perms Mode(const std::filesystem::path& path) {
  return std::filesystem::status(path).permissions();
}

// Whether the terminal's own parser takes the file.
bool TerminalReads(const std::filesystem::path& path) {
  try {
    CConfigNode::Load(path.wstring());
    return true;
  } catch (...) {
    return false;
  }
}

const std::string kQuotesView = "<table active=\"1\" composite=\"1\" id=\"32779\"/>";

// Settings whose connection names the server at port 1.
std::string SettingsAtPortOne(const std::string& declaration, const std::string& user) {
  return declaration + "<KvZID>\n <Connection>\n  <Host Addr=\"10.1.1.1\" Port=\"1\" User=\"" + user +
         "\"/>\n </Connection>\n</KvZID>\n";
}

std::string Nested(int depth) {
  std::string bytes = SettingsAtPortOne("", "u");
  std::string open;
  std::string close;
  for (int i = 0; i < depth; ++i) {
    open += "<n>";
    close += "</n>";
  }
  return bytes.insert(bytes.size() - 9, open + close);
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
  EXPECT_NE(ReadFile(directory.File("zid_wrksp.xml")).find(kQuotesView), std::string::npos);
}

// Settings the terminal cannot read are kept aside under the names it uses,
// never over an earlier copy, and the demo's are written in their place; the
// quotes view opens all the same.
TEST(DemoConfig, UnreadableSettingsAreKeptAsideAndWrittenAfresh) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"cut short after the port",
       "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<KvZID>\n <Connection>\n  <Host Port=\"40001\""},
      {"no XML at all", "Port=\"40001\" \x01\xC8"},
      {"two roots", SettingsAtPortOne("", "u") + "<KvZID/>\n"},
      {"bytes that are no UTF-8 where UTF-8 is declared",
       SettingsAtPortOne("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", "\xC8")},
      {"nested deeper than the terminal reads", Nested(1000)},
  };
  for (const Case& c : cases) {
    KvTest::CTempModuleDirectory directory;
    const auto settings = directory.File("zid_config.xml");
    WriteFile(settings, c.bytes);
    ASSERT_FALSE(TerminalReads(settings)) << c.what;
    ASSERT_EQ(DemoConfig(directory, "40005"), 0) << c.what;
    EXPECT_EQ(ReadFile(directory.File("zid_config.xml.bad")), c.bytes) << c.what;
    EXPECT_NE(ReadFile(directory.File("zid_wrksp.xml")).find(kQuotesView), std::string::npos) << c.what;
    // Broken again at the next start: the first copy stays, the next name is taken.
    WriteFile(settings, c.bytes);
    ASSERT_EQ(DemoConfig(directory, "40006"), 0) << c.what;
    EXPECT_EQ(ReadFile(directory.File("zid_config.xml.bad")), c.bytes) << c.what;
    EXPECT_EQ(ReadFile(directory.File("zid_config.xml.bad.1")), c.bytes) << c.what;

    EXPECT_EQ(Mode(settings), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write) << c.what;
    CProgramConfig config;
    ASSERT_TRUE(config.Load()) << c.what;
    EXPECT_EQ(config.GetConnection().m_port, 40006) << c.what;
    EXPECT_EQ(config.GetConnection().m_user, L"user") << c.what;
  }
}

// Files the terminal reads though a stricter reader would not: they are the
// user's, and only their port changes.
TEST(DemoConfig, SettingsTheTerminalReadsAreNotKeptAside) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"byte 0x98 in code page 1251",
       SettingsAtPortOne("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n", "\x98\xC8")},
      {"an encoding of another name, read as code page 1251",
       SettingsAtPortOne("<?xml version=\"1.0\" encoding=\"x-own\"?>\n", "\x98\xC8")},
      {"a UTF-8 mark before a code page 1251 declaration",
       SettingsAtPortOne("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n", "\xC8")},
      {"nested as deep as the terminal reads", Nested(999)},
  };
  for (const Case& c : cases) {
    KvTest::CTempModuleDirectory directory;
    const auto settings = directory.File("zid_config.xml");
    WriteFile(settings, c.bytes);
    ASSERT_TRUE(TerminalReads(settings)) << c.what;
    ASSERT_EQ(DemoConfig(directory, "40007"), 0) << c.what;
    std::string expected = c.bytes;
    expected.replace(expected.find("Port=\"1\""), 8, "Port=\"40007\"");
    EXPECT_EQ(ReadFile(settings), expected) << c.what;
    EXPECT_FALSE(std::filesystem::exists(directory.File("zid_config.xml.bad"))) << c.what;
  }
}

// A workspace the terminal kept is the user's, whatever the settings hold.
TEST(DemoConfig, WorkspaceIsKeptBesideAnySettings) {
  const std::string settings[] = {"", "<KvZID><Connection><Host Addr=\"h\"/></Connection></KvZID>",
                                  SettingsAtPortOne("", "u")};
  for (const std::string& bytes : settings) {
    KvTest::CTempModuleDirectory directory;
    WriteFile(directory.File("zid_config.xml"), bytes);
    const std::string workspace = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n<config prog=\"KvZID\" />\n";
    WriteFile(directory.File("zid_wrksp.xml"), workspace);
    ASSERT_EQ(DemoConfig(directory, "40008"), 0) << bytes;
    EXPECT_EQ(ReadFile(directory.File("zid_wrksp.xml")), workspace) << bytes;
  }
}

// Changing the port leaves the file as open or as closed as the user made it.
TEST(DemoConfig, NewPortKeepsTheSettingsFilesMode) {
  namespace fs = std::filesystem;
  const fs::perms modes[] = {fs::perms::owner_read | fs::perms::owner_write,
                             fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                             fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::others_read,
                             fs::perms::owner_read};
  for (const fs::perms mode : modes) {
    KvTest::CTempModuleDirectory directory;
    ASSERT_EQ(DemoConfig(directory, "40009"), 0);
    fs::permissions(directory.File("zid_config.xml"), mode);
    ASSERT_EQ(DemoConfig(directory, "40010"), 0);
    EXPECT_EQ(Mode(directory.File("zid_config.xml")), mode) << static_cast<int>(mode);
    CProgramConfig config;
    EXPECT_EQ(config.GetConnection().m_port, 40010) << static_cast<int>(mode);
  }
}

// Only the parser's verdict sets the settings aside. When the check itself
// fails (no XML module, the interpreter killed, memory running out inside the
// parser) the file stays as it is, the script says why and fails, so that
// the demo does not start on settings it changed.
TEST(DemoConfig, SettingsStayWhenTheirCheckFails) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // beside the fake tools: path, text
    std::string environment;                                  // $tools stands for their folder
  };
  const std::string hiddenXml = "PYTHONPATH='$tools'";
  const Case cases[] = {
      {"an xml package without its parsers", {{"xml/__init__.py", ""}}, hiddenXml},
      {"the xml package refusing to load", {{"xml/__init__.py", "raise ImportError('hidden')\n"}}, hiddenXml},
      {"memory running out inside the parser",
       {{"xml/__init__.py", ""},
        {"xml/parsers/__init__.py", ""},
        {"xml/parsers/expat.py",
         "class ExpatError(Exception):\n    pass\n"
         "class Parser:\n    def Parse(self, data, final):\n        raise MemoryError()\n"
         "def ParserCreate(encoding=None):\n    return Parser()\n"}},
       hiddenXml},
      {"the interpreter killed", {{"python3", "#!/bin/sh\nkill -KILL $$\n"}}, "PATH=\"$tools:$PATH\""},
  };
  for (const Case& c : cases) {
    KvTest::CTempModuleDirectory directory;
    const std::filesystem::path tools = directory.File("tools");
    for (const auto& [name, text] : c.files) {
      std::filesystem::create_directories((tools / name).parent_path());
      WriteFile(tools / name, text);
      std::filesystem::permissions(tools / name, std::filesystem::perms::owner_all);
    }
    std::string environment = c.environment;
    environment.replace(environment.find("$tools"), 6, tools.string());
    const auto settings = directory.File("zid_config.xml");
    const std::string bytes = SettingsAtPortOne("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n", "\xC8");
    WriteFile(settings, bytes);
    ASSERT_TRUE(TerminalReads(settings)) << c.what;

    std::string errors;
    EXPECT_NE(DemoConfig(directory, "40011", environment, &errors), 0) << c.what;
    EXPECT_EQ(ReadFile(settings), bytes) << c.what;
    EXPECT_FALSE(std::filesystem::exists(directory.File("zid_config.xml.bad"))) << c.what;
    EXPECT_NE(errors.find(settings.string() + " is left as it is"), std::string::npos) << c.what << ": " << errors;
  }
}

// The check reads the settings with the interpreter's own XML modules: a
// folder named "xml" where the demo is started must not stand in for them.
TEST(DemoConfig, AnXmlFolderInTheWorkingDirectoryDoesNotDecide) {
  KvTest::CTempModuleDirectory directory;
  const std::filesystem::path start = directory.File("start");
  std::filesystem::create_directories(start / "xml");
  WriteFile(start / "xml" / "__init__.py", "raise ImportError('not the library')\n");
  const auto settings = directory.File("zid_config.xml");
  WriteFile(settings, SettingsAtPortOne("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n", "\xC8"));

  std::string errors;
  EXPECT_EQ(DemoConfig(directory, "40011", "cd '" + start.string() + "' &&", &errors), 0) << errors;
  EXPECT_NE(ReadFile(settings).find("40011"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(directory.File("zid_config.xml.bad")));
}
