/*
 * Tests the handle-based security kernel API. A context is opened from a key file for one own key,
 * and transactions are begun on it toward a named peer. Each transaction takes one encrypt or
 * decrypt and ends with commit or free, and closing a context kills its transactions. Handles
 * carry four-byte tags, but forged or stale handles with correct tags are still refused. The
 * fixture writes a matching client and server key file pair, with crypting and signing chosen per
 * test; the one-call wrappers and the fixed information calls are checked too.
 */
#include "KvSecureKernel/SecurityKernel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/KvSecureKernel/KeyFixture.h"
#include "tests/support/TempModuleDirectory.h"

using namespace KvSecure;

namespace {

// Six bytes mixing ASCII group and unit separators with characters. The tests only compare these
// bytes and lengths.
const uint8_t kBody[] = {0x1D, '2', 0x1D, 'T', 0x1F, '1'};

// A client's and a server's key files in a temporary directory.
class SecurityKernel : public ::testing::Test {
 protected:
  // An ASSERT inside a void helper ends only the helper, so a failed write still lets the calling
  // test run on and fail later.
  void Write(bool crypting, bool signing) {
    ASSERT_TRUE(WriteKeyFilePair(m_clientFile, KvTest::kClient, m_serverFile, KvTest::kServer,
                                 KvTest::Options(crypting, signing)));
  }
  // Every transaction begun through this helper goes toward the server's key.
  SecHandle Begin(SecHandle context) { return KvSecBeginTransactEx(context, KvTest::kServer); }

  KvTest::CTempModuleDirectory m_dir;
  // The paths rely on m_dir, which exists already because members are initialised in declaration
  // order.
  std::string m_clientFile = m_dir.File("client.key").string();
  std::string m_serverFile = m_dir.File("server.key").string();
};

// Closes its context as the program ends, like the controller, a global that
// deletes its security object then; exits with 3 when the close fails.
struct CClosedAtExit {
  SecHandle context = nullptr;
  // Runs during static destruction after std::exit. std::_Exit leaves at once without further
  // cleanup, so a failed close shows up as exit code 3 instead of 0.
  ~CClosedAtExit() {
    if (context != nullptr && !KvSecCloseContextEx(context)) std::_Exit(3);
  }
} g_closedAtExit;

}  // namespace

TEST_F(SecurityKernel, ContextsOpenOnlyForAnOwnKeyOfTheFile) {
  Write(true, true);
  // The client file has no own key under the server's name, so no context opens.
  EXPECT_EQ(KvSecOpenContextEx(m_clientFile.c_str(), KvTest::kServer), nullptr);
  EXPECT_EQ(KvSecOpenContextEx(m_dir.File("none.key").string().c_str(), KvTest::kClient), nullptr);
  EXPECT_EQ(KvSecOpenContextEx(nullptr, KvTest::kClient), nullptr);
  EXPECT_EQ(KvSecOpenContextEx(m_clientFile.c_str(), nullptr), nullptr);
  SecHandle context = KvSecOpenContextEx(m_clientFile.c_str(), KvTest::kClient);
  ASSERT_NE(context, nullptr);
  // A context handle points at memory that begins with the tag SCTX.
  EXPECT_EQ(std::memcmp(context, "SCTX", 4), 0);
  EXPECT_EQ(KvSecBeginTransactEx(context, "nobody"), nullptr);
  EXPECT_TRUE(KvSecCloseContextEx(context));
  // The memory was a valid context a moment ago, but the kernel no longer knows the handle after
  // the first close.
  EXPECT_FALSE(KvSecCloseContextEx(context));  // stale
}

TEST_F(SecurityKernel, ForeignAndStaleHandlesAreRefusedWithoutBeingRead) {
  Write(false, true);
  // A local buffer with a correct tag must still be refused. The kernel has to recognise that it
  // never issued this address, not just check the tag.
  char forged[64] = "SCTX";
  EXPECT_EQ(KvSecBeginTransactEx(forged, KvTest::kServer), nullptr);
  EXPECT_FALSE(KvSecCloseContextEx(forged));
  // The same holds for a forged transaction tag.
  std::memcpy(forged, "STE0", 4);
  uint32_t l1 = 0, l2 = 0;
  EXPECT_FALSE(KvSecEncryptEx(forged, kBody, sizeof kBody, &l1, &l2));
  EXPECT_FALSE(KvSecFreeTransactEx(forged));
  EXPECT_FALSE(KvSecCloseContextEx(nullptr));

  // A transaction whose context was closed is dead too.
  SecHandle context = KvSecOpenContextEx(m_clientFile.c_str(), KvTest::kClient);
  SecHandle transaction = Begin(context);
  ASSERT_NE(transaction, nullptr);
  EXPECT_EQ(std::memcmp(transaction, "STE0", 4), 0);
  ASSERT_TRUE(KvSecCloseContextEx(context));
  // Closing the context ended its transaction, so both encrypt and free now fail.
  EXPECT_FALSE(KvSecEncryptEx(transaction, kBody, sizeof kBody, &l1, &l2));
  EXPECT_FALSE(KvSecFreeTransactEx(transaction));
}

TEST_F(SecurityKernel, OneEncodingPerTransactionAndTheFirstResultStays) {
  Write(true, true);
  SecHandle context = KvSecOpenContextEx(m_clientFile.c_str(), KvTest::kClient);
  SecHandle transaction = Begin(context);
  uint32_t l1 = 0, l2 = 0;
  // Null data, zero length and a null second length are each refused. None of them uses up the
  // transaction's single encoding, because the valid call that follows still succeeds.
  EXPECT_FALSE(KvSecEncryptEx(transaction, nullptr, 1, &l1, &l2));
  EXPECT_FALSE(KvSecEncryptEx(transaction, kBody, 0, &l1, &l2));
  EXPECT_FALSE(KvSecEncryptEx(transaction, kBody, sizeof kBody, &l1, nullptr));
  ASSERT_TRUE(KvSecEncryptEx(transaction, kBody, sizeof kBody, &l1, &l2));
  // The body plus 128 + 16 + 64 bytes is 214 bytes. Adding 2 rounds up to whole three-byte groups:
  // 216 / 3 = 72 groups, times 4 gives 288.
  EXPECT_EQ(l1, (sizeof kBody + 128 + 16 + 64 + 2) / 3 * 4);
  // Expected as 2 * 64 + 1 = 129.
  EXPECT_EQ(l2, 2 * 64 + 1u);
  uint32_t again1 = 0, again2 = 0;
  // A second encoding of either kind is refused, and the lengths from the first encoding stay
  // valid for the commit.
  EXPECT_FALSE(KvSecEncryptEx(transaction, kBody, 1, &again1, &again2));
  EXPECT_FALSE(KvSecDecryptEx(transaction, kBody, 1, &again1, &again2));
  std::vector<uint8_t> out1(l1), out2(l2);
  // Commit copies both results into buffers of exactly the reported lengths and ends the
  // transaction.
  EXPECT_TRUE(KvSecCommitTransactEx(transaction, out1.data(), &l1, out2.data(), &l2));
  EXPECT_FALSE(KvSecFreeTransactEx(transaction));  // the commit ended it
  KvSecCloseContextEx(context);

  // The server opens it.
  SecHandle server = KvSecOpenContextEx(m_serverFile.c_str(), KvTest::kServer);
  SecHandle incoming = KvSecBeginTransactEx(server, KvTest::kClient);
  uint32_t m1 = 0, m2 = 0;
  // The server decodes only the client's first buffer. The signature it recovers must equal the
  // one the client delivered in its second buffer.
  ASSERT_TRUE(KvSecDecryptEx(incoming, out1.data(), l1, &m1, &m2));
  std::vector<uint8_t> plain(m1), signature(m2);
  ASSERT_TRUE(KvSecCommitTransactEx(incoming, plain.data(), &m1, signature.data(), &m2));
  EXPECT_EQ(plain, std::vector<uint8_t>(kBody, kBody + sizeof kBody));
  EXPECT_EQ(signature, out2);
  KvSecCloseContextEx(server);
}

TEST_F(SecurityKernel, CommitDeliversOnlyIntoBuffersOfTheExactLength) {
  Write(false, true);
  SecHandle context = KvSecOpenContextEx(m_clientFile.c_str(), KvTest::kClient);
  // Returns a new transaction on the shared context that has already encoded kBody and filled in
  // both lengths.
  auto encoded = [&](uint32_t& l1, uint32_t& l2) {
    SecHandle t = Begin(context);
    EXPECT_TRUE(KvSecEncryptEx(t, kBody, sizeof kBody, &l1, &l2));
    return t;
  };
  uint32_t l1 = 0, l2 = 0;
  std::vector<uint8_t> b1(1024), b2(1024);

  // One byte too large: nothing copied, the transaction ends.
  SecHandle t = encoded(l1, l2);
  // A first length above the produced one fails. It copies nothing, so the 0xEE fill stays, and it
  // ends the transaction.
  uint32_t large = l1 + 1;
  b1.assign(b1.size(), 0xEE);
  EXPECT_FALSE(KvSecCommitTransactEx(t, b1.data(), &large, b2.data(), &l2));
  EXPECT_EQ(b1[0], 0xEE);
  EXPECT_FALSE(KvSecFreeTransactEx(t));

  // One byte too small: refused, the transaction stays for another try.
  t = encoded(l1, l2);
  // A length that is too small is refused but keeps the transaction, so a retry with the exact
  // length succeeds.
  uint32_t small = l1 - 1;
  EXPECT_FALSE(KvSecCommitTransactEx(t, b1.data(), &small, b2.data(), &l2));
  EXPECT_TRUE(KvSecCommitTransactEx(t, b1.data(), &l1, b2.data(), &l2));

  // No second buffer: the signature is not wanted.
  t = encoded(l1, l2);
  // A null second buffer is accepted even though a signature exists.
  EXPECT_TRUE(KvSecCommitTransactEx(t, b1.data(), &l1, nullptr, &l2));

  // A second length that does not match loses the signature and the answer.
  t = encoded(l1, l2);
  uint32_t shortSignature = l2 - 1;
  EXPECT_FALSE(KvSecCommitTransactEx(t, b1.data(), &l1, b2.data(), &shortSignature));

  // Nothing encoded yet: false, and the transaction is gone.
  t = Begin(context);
  uint32_t zero = 0;
  // Committing before anything was encoded fails and ends the transaction, even when no second
  // buffer or length is given.
  EXPECT_FALSE(KvSecCommitTransactEx(t, b1.data(), &zero, nullptr, nullptr));
  EXPECT_FALSE(KvSecFreeTransactEx(t));
  // A null first buffer fails as well. The inline transaction goes with its context when the
  // context is closed below.
  EXPECT_FALSE(KvSecCommitTransactEx(Begin(context), nullptr, &l1, nullptr, nullptr));
  KvSecCloseContextEx(context);
}

TEST_F(SecurityKernel, ASecondBufferWithoutASignatureIsRefused) {
  Write(true, false);
  SecHandle context = KvSecOpenContextEx(m_clientFile.c_str(), KvTest::kClient);
  SecHandle t = Begin(context);
  // l2 starts at 99, so the test can see encrypt write 0 when signing is off.
  uint32_t l1 = 0, l2 = 99;
  ASSERT_TRUE(KvSecEncryptEx(t, kBody, sizeof kBody, &l1, &l2));
  EXPECT_EQ(l2, 0u);
  std::vector<uint8_t> b1(l1), b2(16);
  // With no signature, any second buffer makes the commit fail, even though the first buffer fits
  // exactly.
  EXPECT_FALSE(KvSecCommitTransactEx(t, b1.data(), &l1, b2.data(), &l2));
  KvSecCloseContextEx(context);
}

TEST_F(SecurityKernel, FreeEndsATransactionOnce) {
  Write(true, true);
  SecHandle context = KvSecOpenContextEx(m_clientFile.c_str(), KvTest::kClient);
  SecHandle t = Begin(context);
  // The first free ends the transaction. After that, free and encrypt both see a dead handle.
  EXPECT_TRUE(KvSecFreeTransactEx(t));
  EXPECT_FALSE(KvSecFreeTransactEx(t));
  uint32_t l1 = 0, l2 = 0;
  EXPECT_FALSE(KvSecEncryptEx(t, kBody, sizeof kBody, &l1, &l2));
  KvSecCloseContextEx(context);
}

TEST_F(SecurityKernel, DecodingGarbageFailsQuietly) {
  Write(true, true);
  SecHandle context = KvSecOpenContextEx(m_serverFile.c_str(), KvTest::kServer);
  SecHandle t = KvSecBeginTransactEx(context, KvTest::kClient);
  // Valid base64 text that is not a message from the client. Subtracting one from sizeof drops the
  // terminator.
  const uint8_t garbage[] = "QUJDREVGR0g=";
  uint32_t l1 = 7, l2 = 7;
  EXPECT_FALSE(KvSecDecryptEx(t, garbage, sizeof garbage - 1, &l1, &l2));
  // A failed decrypt does not end the transaction, so free still succeeds.
  EXPECT_TRUE(KvSecFreeTransactEx(t));
  KvSecCloseContextEx(context);
}

TEST_F(SecurityKernel, OneCallEncryptAndDecrypt) {
  Write(true, true);
  uint8_t *block = nullptr, *signature = nullptr;
  uint32_t blockLength = 0, signatureLength = 0;
  // The one-call form opens the file, encodes from client to server and allocates the output
  // buffers. The caller releases them with KvSecFreeBuffer.
  ASSERT_TRUE(KvSecEncrypt(m_clientFile.c_str(), KvTest::kClient, KvTest::kServer, kBody,
                           sizeof kBody, &block, &blockLength, &signature, &signatureLength));
  uint8_t *plain = nullptr, *received = nullptr;
  uint32_t plainLength = 0, receivedLength = 0;
  ASSERT_TRUE(KvSecDecrypt(m_serverFile.c_str(), KvTest::kServer, KvTest::kClient, block,
                           blockLength, &plain, &plainLength, &received, &receivedLength));
  EXPECT_EQ(std::vector<uint8_t>(plain, plain + plainLength),
            std::vector<uint8_t>(kBody, kBody + sizeof kBody));
  ASSERT_EQ(receivedLength, signatureLength);
  EXPECT_EQ(std::memcmp(received, signature, signatureLength), 0);
  // KvSecFreeBuffer takes the pointer's address and sets the pointer to null. A null address is
  // accepted as well.
  for (uint8_t** buffer : {&block, &signature, &plain, &received}) {
    KvSecFreeBuffer(buffer);
    EXPECT_EQ(*buffer, nullptr);
  }
  KvSecFreeBuffer(nullptr);

  // The wrong direction fails and hands out nothing.
  EXPECT_FALSE(KvSecDecrypt(m_clientFile.c_str(), KvTest::kClient, KvTest::kServer, kBody,
                            sizeof kBody, &plain, &plainLength, &received, &receivedLength));
  EXPECT_EQ(plain, nullptr);
  EXPECT_EQ(plainLength, 0u);
}

TEST_F(SecurityKernel, AnOwnerThatEndsWithTheProgramCanStillCloseItsContext) {
  Write(false, false);
  // Runs in a child process that opens a context into the global and exits normally. The global's
  // destructor then closes the context at program end. Code 0 shows the close still worked there;
  // 3 means the close failed and 4 means the open failed.
  EXPECT_EXIT(
      {
        g_closedAtExit.context = KvSecOpenContextEx(m_clientFile.c_str(), KvTest::kClient);
        std::exit(g_closedAtExit.context != nullptr ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SecurityKernelInfo, FixedAnswers) {
  // These calls give constant answers whatever state the kernel is in.
  EXPECT_EQ(KvSecInitialize(), 1);
  EXPECT_EQ(KvSecGetLastError(), 0);
  EXPECT_STREQ(KvSecGetErrorText(5), "not implemented");
}
