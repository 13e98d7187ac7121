/*
 * Tests for CProgramConfig, the settings kept in zid_config.xml beside the program. Each test
 * makes a CTempModuleDirectory first, so the file is read from and written to a fresh directory
 * that the config takes as its program directory. The tests check the defaults, the exact bytes
 * Save writes, a full round trip and the clamping of ports. They also check how loads that fail or
 * stop early behave, which element names get skipped, the file mode, replacement of the whole file
 * under file faults, and the paths of the security libraries.
 */
#include "controller/ProgramConfig.h"

#include <sys/stat.h>


#include <gtest/gtest.h>

#include "foundation/Exception.h"
#include "tests/support/FaultyFileCalls.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempModuleDirectory.h"

namespace {

using KvTest::ReadFile;
using KvTest::WriteFile;

// Gives the permission bits of the file, or 01000 when stat fails; that value lies outside 0777,
// so a missing file can never pass as mode 0600.
unsigned ModeOf(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? (status.st_mode & 0777) : 01000;
}

// Every written file starts with this prefix, and Save's output is expected to start with it too.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n";

// With no file, Load returns false and the defaults stay; the last check shows that loading does
// not create the file.
TEST(ProgramConfig, WithoutAFileEverySettingHasItsDefault) {
  KvTest::CTempModuleDirectory directory;
  CProgramConfig config;
  EXPECT_FALSE(config.Load());
  EXPECT_EQ(config.GetConnection().m_address, L"127.0.0.1");
  EXPECT_EQ(config.GetConnection().m_port, 2900);
  EXPECT_EQ(config.GetConnection().m_user, L"");
  EXPECT_EQ(config.GetConnection().m_savePassword, 0);
  EXPECT_EQ(config.GetProxy().m_port, 80);
  EXPECT_EQ(config.GetProxy().m_type, 0);
  EXPECT_EQ(config.GetSecurity().m_type, 0);
  EXPECT_TRUE(config.GetInstruments().empty());
  EXPECT_FALSE(std::filesystem::exists(directory.File("zid_config.xml")));
}

// Cyrillic user and instruments in code page 1251; the proxy password is
// written always, the server password only while it is to be saved.
TEST(ProgramConfig, SavesTheFileByteForByte) {
  KvTest::CTempModuleDirectory directory;
  CProgramConfig config;
  config.GetConnection().m_address = L"10.0.0.5";
  config.GetConnection().m_user = L"Иванов";
  config.GetConnection().m_password = L"секрет";
  config.GetConnection().m_savePassword = 1;
  config.GetProxy().m_password = L"p&\"<";
  config.GetInstruments()[L"ММВБ"][L"SBER"] = L"Сбербанк";
  // The attributes come out in name order (Addr, Passwd, Port, SavePasswd, User), and the proxy
  // password is escaped, so p&"< is written as p&amp;&quot;&lt;.
  config.Save();
  const std::string expected = std::string(kDeclaration) +
      "<KvZID program_version=\"1.0.0.0\" >\n"
      " <Connection AutoConnection=\"0\" Journal=\"0\" UseBinary=\"0\" >\n"
      "  <Host Addr=\"10.0.0.5\" Passwd=\"\xF1\xE5\xEA\xF0\xE5\xF2\" Port=\"2900\" SavePasswd=\"1\" "
      "User=\"\xC8\xE2\xE0\xED\xEE\xE2\" />\n"
      "  <Proxy Addr=\"\" Auth=\"0\" Passwd=\"p&amp;&quot;&lt;\" Port=\"80\" Type=\"0\" User=\"\" />\n"
      " </Connection>\n"
      " <Security Base=\"\" Private=\"\" Public=\"\" Type=\"0\" />\n"
      " <Instruments >\n"
      "  <\xCC\xCC\xC2\xC1 >\n"
      "   <SBER Secname=\"\xD1\xE1\xE5\xF0\xE1\xE0\xED\xEA\" />\n"
      "  </\xCC\xCC\xC2\xC1>\n"
      " </Instruments>\n"
      " <General />\n"
      "</KvZID>\n";
  EXPECT_EQ(ReadFile(directory.File("zid_config.xml")), expected);

  // Clearing SavePasswd drops the Passwd attribute from Host on the next save. An empty instrument
  // map becomes a self-closing Instruments element.
  config.GetConnection().m_savePassword = 0;
  config.GetInstruments().clear();
  config.Save();
  const std::string saved = ReadFile(directory.File("zid_config.xml"));
  EXPECT_NE(saved.find("<Host Addr=\"10.0.0.5\" Port=\"2900\" SavePasswd=\"0\" User="), std::string::npos);
  EXPECT_NE(saved.find(" <Instruments />\n"), std::string::npos);
  EXPECT_EQ(config.GetConnection().m_password, L"секрет");  // kept in memory
}

// The saving config lives in an inner scope and is gone before the load, so every value checked
// below has to come from the file.
TEST(ProgramConfig, RoundTripGivesBackEveryField) {
  KvTest::CTempModuleDirectory directory;
  {
    CProgramConfig config;
    config.GetConnection() = {};
    config.GetConnection().m_address = L"сервер.пример";
    config.GetConnection().m_port = 15005;
    config.GetConnection().m_autoConnect = 1;
    config.GetConnection().m_user = L"Пользователь";
    config.GetConnection().m_password = L"пароль";
    config.GetConnection().m_savePassword = 1;
    config.GetConnection().m_binaryProtocol = 1;
    config.GetConnection().m_journal = 1;
    config.GetProxy() = {3, 8080, 1, L"прокси", L"Логин", L"Пароль"};
    // Type 2 has no entry in the settings page's list; it is kept all the same.
    config.GetSecurity() = {2, L"C:\\Ключи\\kv.key", L"Свой", L"Сервер"};
    config.GetInstruments()[L"ММВБ"] = {{L"SBER", L"Сбербанк"}, {L"GAZP", L"Газпром"}};
    config.GetInstruments()[L"FORTS"] = {{L"RIZ6", L"РТС-12.26"}};
    // A market with no instruments must survive the round trip as an empty entry.
    config.GetInstruments()[L"ПУСТО"] = {};
    config.GetPreviousInstruments()[L"X"][L"Y"] = L"Z";  // never written
    config.Save();
  }
  CProgramConfig loaded;
  EXPECT_TRUE(loaded.Load());
  const CConnectionSettings& c = loaded.GetConnection();
  EXPECT_EQ(c.m_address, L"сервер.пример");
  EXPECT_EQ(c.m_port, 15005);
  EXPECT_EQ(c.m_autoConnect, 1);
  EXPECT_EQ(c.m_user, L"Пользователь");
  EXPECT_EQ(c.m_password, L"пароль");
  EXPECT_EQ(c.m_savePassword, 1);
  EXPECT_EQ(c.m_binaryProtocol, 1);
  EXPECT_EQ(c.m_journal, 1);
  const CProxySettings& p = loaded.GetProxy();
  EXPECT_EQ(p.m_type, 3);
  EXPECT_EQ(p.m_port, 8080);
  EXPECT_EQ(p.m_auth, 1);
  EXPECT_EQ(p.m_address, L"прокси");
  EXPECT_EQ(p.m_user, L"Логин");
  EXPECT_EQ(p.m_password, L"Пароль");
  const CSecuritySettings& s = loaded.GetSecurity();
  EXPECT_EQ(s.m_type, 2);
  EXPECT_EQ(s.m_keyStore, L"C:\\Ключи\\kv.key");
  EXPECT_EQ(s.m_ownKey, L"Свой");
  EXPECT_EQ(s.m_serverKey, L"Сервер");
  // Markets and keys are compared as whole maps, so the order they were inserted in does not
  // matter, only what they contain.
  const CInstrumentMap expected = {{L"FORTS", {{L"RIZ6", L"РТС-12.26"}}},
                                   {L"ММВБ", {{L"GAZP", L"Газпром"}, {L"SBER", L"Сбербанк"}}},
                                   {L"ПУСТО", {}}};
  EXPECT_EQ(loaded.GetInstruments(), expected);
  EXPECT_TRUE(loaded.GetPreviousInstruments().empty());
}

// A port outside 1..65535 loads as the default, whether it came from the
// file or was left so by a load that stopped early.
struct PortCase {
  // The raw text for both Host and Proxy Port, then the host and proxy ports expected. Zero stands
  // for the type's default: 2900 for Host, 80 for Proxy.
  const char* text;
  int32_t host;
  int32_t proxy;
};
// For example, "0" and "65536" fall back to 2900 and 80, while "1" and "65535" are kept for both
// ports. "junk" parses to 0 and so also gets the defaults.
const PortCase kPorts[] = {{"0", 2900, 80},      {"-1", 2900, 80},    {"65536", 2900, 80},
                           {"99999", 2900, 80},  {"1", 1, 1},         {"65535", 65535, 65535},
                           {"junk", 0, 0}};

TEST(ProgramConfig, PortsOutsideTheirRangeLoadAsDefaults) {
  for (const auto& c : kPorts) {
    KvTest::CTempModuleDirectory directory;
    WriteFile(directory.File("zid_config.xml"),
              std::string(kDeclaration) + "<KvZID><Connection><Host Port=\"" + c.text +
                  "\"/><Proxy Port=\"" + c.text + "\"/></Connection></KvZID>");
    // No Load call here, so these checks pass only if constructing the config already reads the
    // file.
    CProgramConfig config;
    // An unparsable number reads as 0 and so falls back as well.
    EXPECT_EQ(config.GetConnection().m_port, c.host ? c.host : 2900) << c.text;
    EXPECT_EQ(config.GetProxy().m_port, c.proxy ? c.proxy : 80) << c.text;
  }
}

// The file has no Proxy element, so Load returns false. Everything read before that point stays,
// and everything after it keeps its default.
TEST(ProgramConfig, ALoadThatStopsEarlyKeepsWhatItReadAndStillClampsPorts) {
  KvTest::CTempModuleDirectory directory;
  WriteFile(directory.File("zid_config.xml"),
            std::string(kDeclaration) +
                "<KvZID><Connection Journal=\"1\"><Host Addr=\"h\" Port=\"0\" Passwd=\"pw\" "
                "SavePasswd=\"0\"/></Connection><Security Type=\"1\"/></KvZID>");
  CProgramConfig config;
  EXPECT_FALSE(config.Load());
  EXPECT_EQ(config.GetConnection().m_journal, 1);
  EXPECT_EQ(config.GetConnection().m_address, L"h");
  // Port="0" is clamped to 2900 even though the load failed.
  EXPECT_EQ(config.GetConnection().m_port, 2900);
  EXPECT_EQ(config.GetConnection().m_password, L"pw");  // taken whatever SavePasswd says
  EXPECT_EQ(config.GetSecurity().m_type, 0);  // after the missing "Proxy": not read

  // A port set out of range in memory is clamped by a load that finds no file.
  std::filesystem::remove(directory.File("zid_config.xml"));
  // The port is set out of range in memory only; a Load that finds no file still clamps it to 80.
  config.GetProxy().m_port = 0;
  EXPECT_FALSE(config.Load());
  EXPECT_EQ(config.GetProxy().m_port, 80);
}

// The XML is never closed, so parsing fails. The user set in memory survives because nothing is
// overwritten.
TEST(ProgramConfig, ABrokenFileLeavesTheSettingsAsTheyWere) {
  KvTest::CTempModuleDirectory directory;
  WriteFile(directory.File("zid_config.xml"), "<KvZID><Connection>");
  CProgramConfig config;
  config.GetConnection().m_user = L"kept";
  EXPECT_FALSE(config.Load());
  EXPECT_EQ(config.GetConnection().m_user, L"kept");
}

// Element names come from market codes and instrument keys; one the parser
// refuses would make the whole file unreadable at the next start.
TEST(ProgramConfig, NamesThatAreNoXmlNamesAreSkippedWithALogLine) {
  KvTest::CTempModuleDirectory directory;
  CProgramConfig config;
  // "1BAD" begins with a digit and "A B" holds a space, so neither is an XML name. Only SBER is
  // written under this market.
  config.GetInstruments()[L"ММВБ"] = {{L"SBER", L"Сбербанк"}, {L"1BAD", L"x"}, {L"A B", L"y"}};
  config.GetInstruments()[L"RTS/FORTS"] = {{L"RIZ6", L"z"}};
  // A character with no code page 1251 form shows up in the log as "?", and the whole market is
  // skipped.
  config.GetInstruments()[L"中"] = {{L"X", L"no code page 1251 letter"}};
  testing::internal::CaptureStderr();
  config.Save();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("instrument key \"1BAD\" skipped"), std::string::npos) << log;
  EXPECT_NE(log.find("instrument key \"A B\" skipped"), std::string::npos) << log;
  EXPECT_NE(log.find("market code \"RTS/FORTS\" skipped"), std::string::npos) << log;
  EXPECT_NE(log.find("market code \"?\" skipped"), std::string::npos) << log;

  // A fresh config reading the saved file gets back only the names that were valid.
  CProgramConfig loaded;
  EXPECT_TRUE(loaded.Load());
  const CInstrumentMap expected = {{L"ММВБ", {{L"SBER", L"Сбербанк"}}}};
  EXPECT_EQ(loaded.GetInstruments(), expected);
}

// Save writes the file with mode 0600. After the mode is widened to 0644 by hand, the next Save
// brings it back to 0600 and leaves no zid_config.xml_tmp behind.
TEST(ProgramConfig, TheFileIsReadableByItsOwnerOnly) {
  KvTest::CTempModuleDirectory directory;
  const auto path = directory.File("zid_config.xml");
  CProgramConfig config;
  config.Save();
  EXPECT_EQ(ModeOf(path), 0600u);

  std::filesystem::permissions(path, std::filesystem::perms(0644));
  config.Save();
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_FALSE(std::filesystem::exists(directory.File("zid_config.xml_tmp")));
}

// For each injected file fault, the file must hold either all the old bytes or all the new ones. A
// throw must go with the old bytes, and no temporary file may be left.
TEST(ProgramConfig, AFaultAtAnyFileCallLeavesTheWholeOldOrTheWholeNewFile) {
  KvTest::CTempModuleDirectory directory;
  const auto path = directory.File("zid_config.xml");
  CProgramConfig config;
  config.GetConnection().m_user = L"old";
  config.Save();
  const std::string oldBytes = ReadFile(path);
  config.GetConnection().m_user = L"new";
  config.GetInstruments()[L"EQBR"] = {{L"SBER", L"Sberbank"}, {L"GAZP", L"Gazprom"}};
  // This first save runs without faults, and it gives the exact bytes a successful save must
  // produce.
  config.Save();
  const std::string newBytes = ReadFile(path);
  bool threw = false;
  // Before each run the old file is restored, so every faulted save starts from the same state.
  auto prepare = [&] { WriteFile(path, oldBytes); };
  auto save = [&] {
    threw = false;
    try {
      config.Save();
    } catch (const Win32::CException&) {
      threw = true;
    }
  };
  // run.replaced says whether the new file is in place. A save that returns must have replaced it,
  // and a save that threw must not have.
  KvTest::ForEachFileCallFault(prepare, save, [&](const KvTest::FaultRun& run) {
    EXPECT_EQ(ReadFile(path), run.replaced ? newBytes : oldBytes) << run.what;
    EXPECT_EQ(threw, !run.replaced) << run.what;
    EXPECT_FALSE(std::filesystem::exists(directory.File("zid_config.xml_tmp"))) << run.what;
  });
}

struct LibraryCase {
  int32_t type;
  const char* file;
};
// Only types 1 and 2 name a library file. Types 0, 3 and -1 must give an empty path.
const LibraryCase kLibraries[] = {{0, nullptr}, {1, "kvsecure.dll"}, {2, "kvsecmp.dll"}, {3, nullptr}, {-1, nullptr}};

TEST(ProgramConfig, SecurityLibraryLiesBesideTheProgram) {
  KvTest::CTempModuleDirectory directory;
  CProgramConfig config;
  // The program directory is the temporary module directory, and library paths are built by
  // joining it with the file name.
  EXPECT_EQ(config.GetProgramDir(), directory.Path().string());
  for (const auto& c : kLibraries) {
    const std::string expected = c.file ? (directory.Path() / c.file).string() : std::string();
    EXPECT_EQ(config.GetSecurityLibraryPath(c.type), expected) << c.type;
  }
}

}  // namespace
