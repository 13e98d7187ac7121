/*
 * Tests the settings pages' helpers: parsing port text, mapping stored types to list positions and
 * back, the security page's labels and shown controls for each type, and rotation positions. It
 * also checks that page models edit a working copy which only Apply writes back and saves. Each
 * pure helper is checked against a small table of inputs and expected outputs.
 */
#include "app/settings/SettingsModel.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/FileBytes.h"
#include "tests/support/TempModuleDirectory.h"

namespace {

struct PortCase {
  const wchar_t* text;
  bool valid;
  int32_t port;
};
// Surrounding spaces are accepted. A sign, an inner space, letters, empty text or any value above
// 65535 is rejected, and 999999 checks a value far out of range.
const PortCase kPorts[] = {
    {L"2900", true, 2900}, {L"0", true, 0},       {L"65535", true, 65535}, {L" 80 ", true, 80},
    {L"65536", false, 0},  {L"-1", false, 0},     {L"", false, 0},         {L"12a", false, 0},
    {L"1 2", false, 0},    {L"999999", false, 0}, {L"+80", false, 0},
};

TEST(SettingsModel, PortsAreIntegersFromZeroTo65535) {
  for (const PortCase& c : kPorts) {
    // The output starts at -7, so the check proves that a rejected text leaves it untouched while
    // an accepted one overwrites it.
    int32_t port = -7;
    EXPECT_EQ(ParsePortText(c.text, port), c.valid) << c.text;
    EXPECT_EQ(port, c.valid ? c.port : -7) << c.text;
  }
}

TEST(SettingsModel, ListPositionsAreTheStoredTypesAndNoChoiceKeepsTheStoredOne) {
  // TypeToIndex takes the stored type and the list's size. A type below the size is its own
  // position, and anything else, including -1, gives -1.
  EXPECT_EQ(TypeToIndex(3, 4), 3);
  EXPECT_EQ(TypeToIndex(1, 2), 1);
  // The security list offers two types: a certificate store shows no choice.
  EXPECT_EQ(TypeToIndex(2, 2), -1);
  EXPECT_EQ(TypeToIndex(-1, 4), -1);
  // IndexToType takes a list position and the stored type. It returns the position, or returns the
  // stored type when the position is -1; for example, (-1, 2) keeps 2.
  EXPECT_EQ(IndexToType(3, 0), 3);
  EXPECT_EQ(IndexToType(0, 2), 0);
  EXPECT_EQ(IndexToType(-1, 2), 2);
}

TEST(SettingsModel, SecurityLabelsFollowTheType) {
  const CSecurityLabels none = SecurityLabelsOf(0);
  EXPECT_FALSE(none.showKeys || none.showBrowse || none.showConfigure);
  EXPECT_EQ(none.keyStore, L"");
  const CSecurityLabels file = SecurityLabelsOf(1);
  EXPECT_EQ(file.keyStore, L"Файл ключа");
  EXPECT_EQ(file.ownKey, L"Имя пользователя");
  EXPECT_EQ(file.serverKey, L"Имя сервера");
  EXPECT_TRUE(file.showKeys && file.showBrowse && !file.showConfigure);
  const CSecurityLabels store = SecurityLabelsOf(2);
  EXPECT_EQ(store.keyStore, L"Хранилище");
  EXPECT_EQ(store.ownKey, L"ID cертификата пользователя");
  EXPECT_EQ(store.serverKey, L"ID cертификата сервера");
  EXPECT_TRUE(store.showKeys && !store.showBrowse && store.showConfigure);
}

TEST(SettingsModel, RotationPositionsAreQuarterTurns) {
  const int degrees[] = {0, 90, 180, 270};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(RotationDegrees(i), degrees[i]);
    EXPECT_EQ(RotationIndex(degrees[i]), i);
  }
  // Positions outside 0 to 3 fall back to 0 degrees, and an angle that isn't a quarter turn has no
  // position.
  EXPECT_EQ(RotationDegrees(4), 0);
  EXPECT_EQ(RotationDegrees(-1), 0);
  EXPECT_EQ(RotationIndex(45), -1);
}

// A page edits a copy; only Apply puts it back, and it saves the whole file.
TEST(SettingsModel, ARecordGoesBackAndIsSavedOnlyOnApply) {
  KvTest::CTempModuleDirectory directory;
  CProgramConfig config;
  config.GetSecurity().m_type = 2;
  CProxyPageModel proxy(config);
  CSecurityPageModel security(config);
  proxy.Working().m_type = IndexToType(3, proxy.Working().m_type);
  proxy.Working().m_port = 8080;
  // A position of -1, which is what a list showing no choice gives, leaves the security type at
  // its stored 2, and the reload still reads 2 after both pages apply.
  security.Working().m_type = IndexToType(-1, security.Working().m_type);
  EXPECT_EQ(config.GetProxy().m_type, 0);
  // No file exists yet, which proves that neither constructing the page models nor editing their
  // working copies writes anything.
  EXPECT_FALSE(std::filesystem::exists(config.GetFilePath()));
  proxy.Apply();
  security.Apply();
  // A fresh config reads back from the file, so the proxy values prove that Apply saved them and
  // did not only copy them into the config object.
  CProgramConfig reloaded;
  EXPECT_EQ(reloaded.GetProxy().m_type, 3);
  EXPECT_EQ(reloaded.GetProxy().m_port, 8080);
  EXPECT_EQ(reloaded.GetSecurity().m_type, 2);
}

}  // namespace
