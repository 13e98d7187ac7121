/*
 * Checks CBaseSecurity, which opens a key file for an own name and a peer name and then encrypts,
 * decrypts and signs, and checks the function table the kernel fills. The fixture writes a
 * matching client and server key file into a temporary directory and builds one object per side.
 * Failure turns a thrown Win32::CException into its where and what texts. Each expected what text
 * ends in the last error text, "not implemented", and a bracket holding the module name passed
 * first to the constructor, which is empty in most tests.
 */
#include "KvSecureKernel/BaseSecurity.h"

#include <gtest/gtest.h>

#include <string>

#include "KvSecureKernel/KeyStore.h"
#include "foundation/Exception.h"
#include "tests/KvSecureKernel/KeyFixture.h"
#include "tests/support/TempModuleDirectory.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class BaseSecurity : public ::testing::Test {
 protected:
  // Must run before Client or Server, which read the files it writes. A failed ASSERT_TRUE here
  // only leaves this helper, so the calling test goes on.
  void Write(bool crypting, bool signing) {
    ASSERT_TRUE(KvSecure::WriteKeyFilePair(m_clientFile, KvTest::kClient, m_serverFile,
                                           KvTest::kServer, KvTest::Options(crypting, signing)));
  }
  // The empty first argument is the module name, which is why kTail shows an empty bracket; Server
  // swaps the own and peer names.
  std::unique_ptr<CBaseSecurity> Client() {
    return std::make_unique<CBaseSecurity>("", m_clientFile, KvTest::kClient, KvTest::kServer);
  }
  std::unique_ptr<CBaseSecurity> Server() {
    return std::make_unique<CBaseSecurity>("", m_serverFile, KvTest::kServer, KvTest::kClient);
  }

  KvTest::CTempModuleDirectory m_dir;
  // Members are initialised in declaration order, so m_dir exists before these paths are taken
  // from it.
  std::string m_clientFile = m_dir.File("client.key").string();
  std::string m_serverFile = m_dir.File("server.key").string();
};

// Runs the action and gives the where and what of the Win32::CException it throws.
template <typename Action>
std::pair<std::wstring, std::wstring> Failure(Action action) {
  try {
    action();
  } catch (const Win32::CException& e) {
    return {e.GetWhere(), e.GetWhat()};
  }
  return {L"no exception", L""};
}

const std::wstring kTail = L"\r\nnot implemented\r\n[ : 0]\r\n";

}  // namespace

TEST_F(BaseSecurity, EncryptsForTheServerWhichDecrypts) {
  for (bool signing : {false, true}) {
    Write(true, signing);
    auto client = Client();
    auto server = Server();
    const std::vector<uint8_t> body = Bytes("\x1D" "3\x1D" "ORDERS\x1F" "15");
    std::vector<uint8_t> block, plain;
    // Prefilled so the checks show that Encrypt replaces the signature output, leaving it empty
    // when the link does not sign.
    std::vector<uint8_t> signature = Bytes("stale"), received = Bytes("stale");
    client->Encrypt(body.data(), body.size(), block, &signature);
    // Options signs with 512-bit keys: 64 signature bytes as hex text take 128 characters, plus
    // one closing NUL, so 129.
    EXPECT_EQ(signature.size(), signing ? 2 * 64 + 1u : 0u);
    server->Decrypt(block.data(), block.size(), plain, &received);
    EXPECT_EQ(plain, body);
    EXPECT_EQ(received, signature);
    // Without a second output the signature is dropped, not an error.
    client->Encrypt(body.data(), body.size(), block, nullptr);
    server->Decrypt(block.data(), block.size(), plain, nullptr);
    EXPECT_EQ(plain, body);
  }
}

TEST_F(BaseSecurity, AMissingOwnKeyFailsToOpenTheContext) {
  Write(true, true);
  const auto [where, what] = Failure([&] { CBaseSecurity("", m_clientFile, "stranger", KvTest::kServer); });
  EXPECT_EQ(where, L"CBaseSecurity::CBaseSecurity");
  EXPECT_EQ(what, L"Ошибка открытия контекста безопасности." + kTail);

  // A file that does not exist fails in the same place, and the bracket now carries the module
  // name given.
  const auto [where2, what2] = Failure([&] { CBaseSecurity("kvsecure.dll", m_dir.File("none").string(), KvTest::kClient, KvTest::kServer); });
  EXPECT_EQ(what2, L"Ошибка открытия контекста безопасности.\r\nnot implemented\r\n[kvsecure.dll : 0]\r\n");
}

TEST_F(BaseSecurity, AMissingLinkToTheServerFailsInTheSelfTest) {
  Write(true, true);
  // Opening succeeds because the own key exists, but the constructor's trial encryption finds no
  // link to "other", so the where text names Encrypt.
  const auto [where, what] = Failure([&] { CBaseSecurity("", m_clientFile, KvTest::kClient, "other"); });
  EXPECT_EQ(where, L"CBaseSecurity::Encrypt");
  EXPECT_EQ(what,
            L"Ошибка подготовки кодирования. Проверьте имя пользователя ключа и имя сервера "
            L"безопасности" + kTail);
}

TEST_F(BaseSecurity, ALinkThatCannotEncodeFailsInTheSelfTest) {
  // The link crypts, but the server's public key is missing from the file.
  auto link = std::make_unique<KvSecure::CKeyLink>();
  link->SetOwners(KvTest::kClient, KvTest::kServer);
  link->SetCrypting(true, 1024, nullptr, KvSecure::CRsaKey::Generate(1024, KvTest::kClient));
  KvSecure::CKeyStore store;
  store.AddLink(std::move(link));
  ASSERT_TRUE(store.Save(m_clientFile));
  const auto [where, what] = Failure([&] { Client(); });
  EXPECT_EQ(where, L"CBaseSecurity::Encrypt");
  EXPECT_EQ(what, L"Ошибка кодирования." + kTail);
}

TEST_F(BaseSecurity, ABadBlockFailsToDecodeAndTheObjectStaysUsable) {
  Write(true, true);
  auto client = Client();
  auto server = Server();
  std::vector<uint8_t> plain;
  const std::vector<uint8_t> junk = Bytes("AAAA");
  const auto [where, what] = Failure([&] { server->Decrypt(junk.data(), junk.size(), plain, nullptr); });
  EXPECT_EQ(where, L"CBaseSecurity::Decrypt");
  EXPECT_EQ(what, L"Ошибка декодирования." + kTail);
  // A zero length with a valid pointer is refused with the same text.
  EXPECT_EQ(Failure([&] { server->Decrypt(junk.data(), 0, plain, nullptr); }).second,
            L"Ошибка декодирования." + kTail);

  std::vector<uint8_t> block;
  const std::vector<uint8_t> body = Bytes("after the failure");
  // The same client and server still round-trip after both failures, so a failed Decrypt does not
  // spoil later calls.
  client->Encrypt(body.data(), body.size(), block, nullptr);
  server->Decrypt(block.data(), block.size(), plain, nullptr);
  EXPECT_EQ(plain, body);
}

TEST_F(BaseSecurity, SigningHasNoEntryAndAlwaysFails) {
  Write(false, true);
  auto client = Client();
  std::vector<uint8_t> out;
  const std::vector<uint8_t> body = Bytes("x");
  // The where text names SignEx, and the table test shows the KvSecSignEx slot left empty; failure
  // is expected even though the link signs.
  const auto [where, what] = Failure([&] { client->Sign(body.data(), body.size(), out, nullptr); });
  EXPECT_EQ(where, L"CBaseSecurity::SignEx");
  EXPECT_EQ(what, L"Ошибка кодирования." + kTail);
}

TEST_F(BaseSecurity, ALinkWithoutProtectionCarriesBase64) {
  Write(false, false);
  auto client = Client();
  std::vector<uint8_t> block;
  const std::vector<uint8_t> body = Bytes("hello");
  client->Encrypt(body.data(), body.size(), block, nullptr);
  // "aGVsbG8=" is the Base64 of "hello": a link that neither crypts nor signs only encodes.
  EXPECT_EQ(block, Bytes("aGVsbG8="));
}

TEST(SecurityFunctionTable, KernelFillsItsSlotsAndLeavesTheOptionalOnesEmpty) {
  auto table = std::make_unique<SecurityFunctionTable>();
  InitSecurityFunctionTable(table.get(), "kvsecure.dll");
  // Two slots are checked below to point at the kernel's own functions, and no module handle is
  // kept even though a module name is passed.
  EXPECT_EQ(table->moduleHandle, nullptr);
  EXPECT_EQ(table->KvSecConfigure, nullptr);
  EXPECT_EQ(table->KvSecSignEx, nullptr);
  EXPECT_EQ(table->KvSecGetExtendedError, nullptr);
  ASSERT_NE(table->KvSecInitialize, nullptr);
  EXPECT_EQ(table->KvSecInitialize(), 1);
  EXPECT_EQ(table->unnamed7(), 0);
  EXPECT_EQ(table->unnamed8(), 0);
  // The last error text is the "not implemented" that appears in every kTail.
  EXPECT_STREQ(table->KvSecGetErrorText(table->KvSecGetLastError()), "not implemented");
  EXPECT_EQ(table->KvSecOpenContextEx, &KvSecure::KvSecOpenContextEx);
  EXPECT_EQ(table->KvSecFreeBuffer, &KvSecure::KvSecFreeBuffer);
  // release() keeps the unique_ptr from deleting the table, which goes to
  // ReleaseSecurityFunctionTable instead.
  ReleaseSecurityFunctionTable(table.release(), 1);
}
