/*
 * Checks that the login store copies user and password into the program configuration and saves
 * the configuration file in the temporary module directory. The password text is written only when
 * the remember flag is set, the fields read back unchanged, and the address is left alone.
 */
#include "app/dialogs/ConfigLoginStore.h"

#include <gtest/gtest.h>

#include "tests/support/FileBytes.h"
#include "tests/support/TempModuleDirectory.h"

TEST(ConfigLoginStore, StoresTheLoginAndWritesThePasswordOnlyWhenRemembered) {
  KvTest::CTempModuleDirectory dir;
  CProgramConfig config;
  config.GetConnection().m_address = L"10.0.0.5";
  CConfigLoginStore store(config);

  // Not remembered: the file records SavePasswd as 0 next to the user and holds no password.
  store.StoreLogin({L"trader", L"pw1", false});
  EXPECT_EQ(config.GetConnection().m_user, L"trader");
  EXPECT_EQ(config.GetConnection().m_password, L"pw1");  // for the connection that follows
  std::string saved = KvTest::ReadFile(dir.File(CProgramConfig::kFileName));
  EXPECT_NE(saved.find("SavePasswd=\"0\" User=\"trader\""), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Passwd=\"pw1\""), std::string::npos) << saved;

  // Remembered: the rewritten file now holds the new password.
  store.StoreLogin({L"trader", L"pw2", true});
  saved = KvTest::ReadFile(dir.File(CProgramConfig::kFileName));
  EXPECT_NE(saved.find("Passwd=\"pw2\""), std::string::npos) << saved;

  const CLoginFields read = store.GetLogin();
  EXPECT_EQ(read.user, L"trader");
  EXPECT_EQ(read.password, L"pw2");
  EXPECT_TRUE(read.savePassword);
  EXPECT_EQ(config.GetConnection().m_address, L"10.0.0.5");
}
