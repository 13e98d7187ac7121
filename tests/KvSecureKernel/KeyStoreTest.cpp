/*
 * Tests how CKeyStore reads and writes key files: a QNET0 header with the store name and node
 * count, QNOD0 nodes with their links, QCHA link records and QRSK0 RSA keys. Inputs are built with
 * CFileBytes, where counts and lengths are 4-byte little-endian and strings carry a length prefix,
 * so each test can cut, enlarge or alter one field. The tests pin down what a load refuses
 * outright, what it reads as empty or unloaded yet still accepts, that writing gives back the
 * bytes read, and that Save replaces a file only as a whole.
 */
#include "KvSecureKernel/KeyStore.h"

#include <gtest/gtest.h>

#include <fstream>

#include "KvSecureKernel/MessageBlock.h"
#include "KvSecureKernel/SecureException.h"
#include "tests/KvSecureKernel/KeyFixture.h"
#include "tests/support/FaultyFileCalls.h"
#include "tests/support/TempModuleDirectory.h"

using KvSecure::CKeyStore;
using KvTest::CFileBytes;

namespace {

// A store "S" with node "me" and one version-1 link to "srv" that signs
// with a 64-byte own private key and a 64-byte peer public key.
CFileBytes SigningFile() {
  CFileBytes f;
  f.Raw("QNET0").Str("S").U32(1);
  f.Raw("QNOD0").Str("me").U32(1);
  // The link record holds the crypting and signing flags, the own and peer names, presence bytes
  // for crypt own private, crypt peer public, sign own private and sign peer public, and then the
  // crypt and sign key bits.
  f.Raw("QCHA1").Byte(0).Byte(1).Str("me").Str("srv").Byte(0).Byte(0).Byte(1).Byte(1).U32(0).U32(512);
  // The keys follow in presence order: the own private key, then the peer's public key.
  f.PrivateKey(64).PublicKey(64);
  return f;
}

// Header(1) is 14 bytes: 5 for the tag, 4 for the name length plus 1 for "S", and 4 for the node
// count.
CFileBytes Header(uint32_t nodes) {
  CFileBytes f;
  f.Raw("QNET0").Str("S").U32(nodes);
  return f;
}

}  // namespace

TEST(KeyStore, ReadsAVersionOneLinkAndItsKeys) {
  CKeyStore store;
  ASSERT_TRUE(store.LoadBytes(SigningFile().Bytes()));
  EXPECT_EQ(store.GetName(), "S");
  EXPECT_TRUE(store.HasNode("me"));
  // Only "me" is a node; the peer's name appears only inside the link.
  EXPECT_FALSE(store.HasNode("srv"));
  const KvSecure::CKeyLink* link = store.FindLink("me", "srv");
  ASSERT_NE(link, nullptr);
  EXPECT_FALSE(link->IsCrypting());
  EXPECT_TRUE(link->IsSigning());
  EXPECT_EQ(link->GetSignKeyBits(), 512u);
  EXPECT_EQ(link->GetPrivateOwner(), "me");
  ASSERT_NE(link->GetSignOwnPrivate(), nullptr);
  ASSERT_NE(link->GetSignPeerPublic(), nullptr);
  EXPECT_EQ(link->GetSignOwnPrivate()->GetKind(), KvSecure::CRsaKey::kPrivate);
  EXPECT_EQ(link->GetSignOwnPrivate()->GetName(), "priv");
  EXPECT_EQ(link->GetSignOwnPrivate()->GetSize(), 64u);
  EXPECT_EQ(link->GetSignPeerPublic()->GetSize(), 64u);
  EXPECT_EQ(link->GetCryptPeerPublic(), nullptr);
  EXPECT_EQ(store.FindLink("me", "other"), nullptr);
  EXPECT_EQ(store.FindLink("srv", "me"), nullptr);
}

TEST(KeyStore, WritesTheBytesItRead) {
  CKeyStore store;
  ASSERT_TRUE(store.LoadBytes(SigningFile().Bytes()));
  // A fresh SigningFile is equal byte for byte, so writing drops and reorders nothing that was
  // read.
  EXPECT_EQ(store.SaveBytes(), SigningFile().Bytes());
}

TEST(KeyStore, WritesTheExactLayout) {
  // Store "S", node "a", a version-1 link to "b" signing with one 1-byte public key.
  CKeyStore store;
  CFileBytes in;
  in.Raw("QNET0").Str("S").U32(1).Raw("QNOD0").Str("a").U32(1);
  in.Raw("QCHA1").Byte(0).Byte(1).Str("a").Str("b").Byte(0).Byte(0).Byte(0).Byte(1).U32(0).U32(8);
  // A public key: kind 1, name "k", a 1-byte modulus 0xC5 and a 1-byte exponent 3.
  in.Raw("QRSK0").U32(1).Str("k").U32(1).Byte(0xC5).U32(1).Byte(3);
  ASSERT_TRUE(store.LoadBytes(in.Bytes()));
  static const char kExpected[] =
      "QNET0\x01\0\0\0S\x01\0\0\0"
      "QNOD0\x01\0\0\0a\x01\0\0\0"
      "QCHA1\x00\x01\x01\0\0\0a\x01\0\0\0b\x00\x00\x00\x01\x00\0\0\0\x08\0\0\0"
      "QRSK0\x01\0\0\0\x01\0\0\0k\x01\0\0\0\xC5\x01\0\0\0\x03";
  // sizeof counts the literal's closing NUL, which is dropped here; the explicit length keeps the
  // embedded zero bytes.
  const std::string expected(kExpected, sizeof kExpected - 1);
  const std::vector<uint8_t> out = store.SaveBytes();
  EXPECT_EQ(std::string(out.begin(), out.end()), expected);
}

TEST(KeyStore, RefusesAnyOtherFileTag) {
  // A different version digit, lower case, a node's tag and an unrelated tag all fail, even though
  // the rest of the file is valid.
  for (const char* tag : {"QNET1", "qnet0", "QNOD0", "XXXXX"}) {
    CFileBytes f;
    f.Raw(tag).Str("S").U32(1).Raw("QNOD0").Str("me").U32(0);
    CKeyStore store;
    EXPECT_FALSE(store.LoadBytes(f.Bytes())) << tag;
  }
  CKeyStore store;
  // Empty input has no tag at all.
  EXPECT_FALSE(store.LoadBytes({}));
}

TEST(KeyStore, RefusesANodeCountOfZero) {
  CKeyStore store;
  EXPECT_FALSE(store.LoadBytes(Header(0).Bytes()));
}

TEST(KeyStore, EveryTruncationFails) {
  const std::vector<uint8_t> whole = SigningFile().Bytes();
  const size_t header = Header(1).Bytes().size();
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    if (cut == header) continue;  // ends where a node begins: see the next test
    CKeyStore store;
    EXPECT_FALSE(store.LoadBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + cut))) << cut;
    // A failed load keeps nothing it had parsed.
    EXPECT_FALSE(store.HasNode("me"));
  }
}

TEST(KeyStore, NodesMissingAtTheEndAreEmpty) {
  // A node without links leaves no record, so files end short of their count.
  std::vector<uint8_t> bytes = SigningFile().Bytes();
  // Offset 10 is the low byte of the node count, after 5 tag bytes and 5 bytes of name.
  bytes[10] = 2;  // node count 2, only one written
  CKeyStore store;
  ASSERT_TRUE(store.LoadBytes(bytes));
  EXPECT_NE(store.FindLink("me", "srv"), nullptr);
  EXPECT_EQ(store.GetNodes().size(), 2u);
  // The missing node reads as one with an empty name and no links.
  EXPECT_TRUE(store.HasNode(""));

  bytes[11] = bytes[12] = bytes[13] = 0xFF;  // count 0xFFFFFF02: ends just as fast
  // Loading again replaces the contents, and the store still holds 2 nodes, "me" and the empty
  // name, however many nodes the count claims.
  ASSERT_TRUE(store.LoadBytes(bytes));
  EXPECT_EQ(store.GetNodes().size(), 2u);
}

TEST(KeyStore, HugeCountsAndLengthsFailAtOnce) {
  // In order: a store-name length, a node-name length, a link count, a link-name length and a key
  // modulus length, each far beyond the few bytes that follow. Unlike the huge node count above,
  // each of these fails the load.
  const CFileBytes cases[] = {
      CFileBytes().Raw("QNET0").U32(0xFFFFFFFF).Raw("S"),
      Header(1).Raw("QNOD0").U32(0xFFFFFFF0).Raw("me"),
      Header(1).Raw("QNOD0").Str("me").U32(0xFFFFFFFF).Raw("QCHA1"),
      Header(1).Raw("QNOD0").Str("me").U32(1).Raw("QCHA1").Byte(1).Byte(0).U32(0x7FFFFFFF),
      Header(1).Raw("QNOD0").Str("me").U32(1).Raw("QCHA0").Byte(1).Byte(0).Str("me").Str("srv")
          .Raw("QRSK0").U32(1).Str("k").U32(0xFFFFFFFF).Raw("\x01\x02"),
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    CKeyStore store;
    EXPECT_FALSE(store.LoadBytes(cases[i].Bytes())) << i;
  }
}

TEST(KeyStore, ANodeWithAnotherTagIsEmpty) {
  // The XNOD0 node reads as empty under the empty name and takes no bytes past its tag, because
  // the full "me" node follows right after it.
  CFileBytes f = Header(2).Raw("XNOD0");
  const std::vector<uint8_t> rest = SigningFile().Bytes();
  // Skips SigningFile's 14-byte header, so the rest begins at its QNOD0 tag.
  f.Raw(std::string(rest.begin() + 14, rest.end()));
  CKeyStore store;
  ASSERT_TRUE(store.LoadBytes(f.Bytes()));
  EXPECT_TRUE(store.HasNode(""));
  EXPECT_NE(store.FindLink("me", "srv"), nullptr);
}

TEST(KeyStore, TheLaterOfTwoLinksToOnePeerWins) {
  CFileBytes f = Header(1).Raw("QNOD0").Str("me").U32(2);
  // The first link neither crypts nor signs; the second, to the same peer, signs with a 1-byte
  // public key.
  f.Raw("QCHA1").Byte(0).Byte(0).Str("me").Str("srv").Byte(0).Byte(0).Byte(0).Byte(0).U32(0).U32(0);
  f.Raw("QCHA1").Byte(0).Byte(1).Str("me").Str("srv").Byte(0).Byte(0).Byte(0).Byte(1).U32(0).U32(8);
  f.PublicKey(1);
  CKeyStore store;
  ASSERT_TRUE(store.LoadBytes(f.Bytes()));
  ASSERT_NE(store.FindLink("me", "srv"), nullptr);
  EXPECT_TRUE(store.FindLink("me", "srv")->IsSigning());
  EXPECT_EQ(store.GetNodes().at("me")->GetLinks().size(), 1u);
}

TEST(KeyStore, VersionZeroLinksHoldBothKeysOfWhatTheyDo) {
  // Any version digit but 1 reads as version 0.
  for (const char* tag : {"QCHA0", "QCHA7"}) {
    CFileBytes f = Header(1).Raw("QNOD0").Str("me").U32(1);
    // A version-0 record has no presence bytes or bit counts: the crypting flag alone brings the
    // peer's public key and then the own private key.
    f.Raw(tag).Byte(1).Byte(0).Str("me").Str("srv").PublicKey(128).PrivateKey(64);
    CKeyStore store;
    ASSERT_TRUE(store.LoadBytes(f.Bytes())) << tag;
    const KvSecure::CKeyLink* link = store.FindLink("me", "srv");
    ASSERT_NE(link, nullptr);
    ASSERT_NE(link->GetCryptPeerPublic(), nullptr);
    ASSERT_NE(link->GetCryptOwnPrivate(), nullptr);
    EXPECT_EQ(link->GetCryptPeerPublic()->GetKind(), KvSecure::CRsaKey::kPublic);
    EXPECT_EQ(link->GetCryptOwnPrivate()->GetKind(), KvSecure::CRsaKey::kPrivate);
    // The crypt bits come from the 128-byte public modulus, 8 × 128 = 1024, whatever the private
    // key's size.
    EXPECT_EQ(link->GetCryptKeyBits(), 8u * 128);
    EXPECT_EQ(link->GetSignKeyBits(), 0u);
    EXPECT_EQ(link->GetSignOwnPrivate(), nullptr);
  }
}

TEST(KeyStore, PresenceBytesChooseTheKeysOfAVersionOneLink) {
  CFileBytes f = Header(1).Raw("QNOD0").Str("me").U32(1);
  // Crypting with presence 1, 0: the own private key is present and the peer public key is not.
  f.Raw("QCHA1").Byte(1).Byte(0).Str("me").Str("srv").Byte(1).Byte(0).Byte(1).Byte(1).U32(1024).U32(0);
  f.PrivateKey(128);  // signing is off, so the sign presence bytes read nothing
  CKeyStore store;
  ASSERT_TRUE(store.LoadBytes(f.Bytes()));
  const KvSecure::CKeyLink* link = store.FindLink("me", "srv");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetCryptPeerPublic(), nullptr);
  ASSERT_NE(link->GetCryptOwnPrivate(), nullptr);
  EXPECT_EQ(link->GetCryptKeyBits(), 1024u);
  // Such a link can decrypt but must not send anything, not even in the clear.
  std::vector<uint8_t> block;
  const uint8_t data[] = {1, 2, 3};
  EXPECT_FALSE(KvSecure::EncodeMessage(*link, data, sizeof data, block, nullptr));
  EXPECT_TRUE(block.empty());
}

TEST(KeyStore, AKeyWithoutItsNumbersOrWithNumbersLongerThanItsModulusIsNotLoaded) {
  // Private keys short of d, a public key short of e, a private key short of n.
  // Then numbers longer than the modulus, which no sound key has: a long private
  // exponent would make each signature take time in proportion to its length.
  const CFileBytes keys[] = {
      CFileBytes().Raw("QRSK0").U32(2).Str("k").Num(64).Num(3).U32(0).Num(32).Num(32).Num(32).Num(32).Num(32),
      CFileBytes().Raw("QRSK0").U32(1).Str("k").Num(64).U32(0),
      CFileBytes().Raw("QRSK0").U32(2).Str("k").U32(0).Num(3).Num(64).U32(0).U32(0).U32(0).U32(0).U32(0),
      CFileBytes().Raw("QRSK0").U32(2).Str("k").Num(64).Num(3).Num(65).U32(0).U32(0).U32(0).U32(0).U32(0),
      CFileBytes().Raw("QRSK0").U32(2).Str("k").Num(64).Num(3).Num(64).Num(32).Num(32).Num(65).Num(32).Num(32),
      CFileBytes().Raw("QRSK0").U32(2).Str("k").Num(64).Num(65).Num(64).U32(0).U32(0).U32(0).U32(0).U32(0),
  };
  // Keys 0 to 2 lack d, e and n. Keys 3 to 5 carry a 65-byte number against a 64-byte modulus: the
  // private exponent, the third of the five numbers after it, and the public exponent.
  for (size_t i = 0; i < std::size(keys); ++i) {
    CFileBytes f = Header(1).Raw("QNOD0").Str("me").U32(1);
    // Presence 0, 0, 1, 0: the only key read is the sign own private key.
    f.Raw("QCHA1").Byte(0).Byte(1).Str("me").Str("srv").Byte(0).Byte(0).Byte(1).Byte(0).U32(0).U32(512);
    const auto& key = keys[i].Bytes();
    f.Raw(std::string(key.begin(), key.end()));
    CKeyStore store;
    // The store still loads; only the key is left unloaded, with size 0.
    ASSERT_TRUE(store.LoadBytes(f.Bytes())) << i;
    const KvSecure::CRsaKey* loaded = store.FindLink("me", "srv")->GetSignOwnPrivate();
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->IsLoaded()) << i;
    EXPECT_EQ(loaded->GetSize(), 0u) << i;
  }
}

TEST(KeyStore, RefusesAKeyOfAnUnknownKindOrTag) {
  // Kind 3 and tag QRSK1 fail the whole load, unlike the bad numbers above, which leave just the
  // key unloaded.
  for (const CFileBytes& key : {CFileBytes().Raw("QRSK0").U32(3).Str("k").Num(8).Num(3),
                                CFileBytes().Raw("QRSK1").U32(1).Str("k").Num(8).Num(3)}) {
    CFileBytes f = Header(1).Raw("QNOD0").Str("me").U32(1);
    f.Raw("QCHA1").Byte(0).Byte(1).Str("me").Str("srv").Byte(0).Byte(0).Byte(0).Byte(1).U32(0).U32(64);
    f.Raw(std::string(key.Bytes().begin(), key.Bytes().end()));
    CKeyStore store;
    EXPECT_FALSE(store.LoadBytes(f.Bytes()));
  }
}

TEST(KeyStore, StringsEndAtTheirFirstZeroByte) {
  CFileBytes f;
  // The node name "me\0" also ends at the zero, and a node with 0 links still loads.
  f.Raw("QNET0").Str(std::string("Store\0junk", 10)).U32(1).Raw("QNOD0").Str(std::string("me\0", 3)).U32(0);
  CKeyStore store;
  ASSERT_TRUE(store.LoadBytes(f.Bytes()));
  EXPECT_EQ(store.GetName(), "Store");
  EXPECT_TRUE(store.HasNode("me"));
}

TEST(KeyStore, GeneratedFilesLoadWithWorkingKeys) {
  KvTest::CTempModuleDirectory dir;
  const std::string client = dir.File("client.key").string(), server = dir.File("server.key").string();
  // Options gives 1024-bit crypt keys and 512-bit sign keys, hence the 128 and 64 modulus bytes
  // below.
  ASSERT_TRUE(KvSecure::WriteKeyFilePair(client, "client", server, "server", KvTest::Options(true, true)));
  CKeyStore a, b;
  ASSERT_TRUE(a.Load(client));
  ASSERT_TRUE(b.Load(server));
  const KvSecure::CKeyLink* out = a.FindLink("client", "server");
  const KvSecure::CKeyLink* in = b.FindLink("server", "client");
  ASSERT_NE(out, nullptr);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(out->GetCryptKeyBits(), 1024u);
  EXPECT_EQ(out->GetSignKeyBits(), 512u);
  EXPECT_EQ(out->GetCryptPeerPublic()->GetSize(), 128u);
  EXPECT_EQ(out->GetSignOwnPrivate()->GetSize(), 64u);
  EXPECT_EQ(out->GetCryptPeerPublic()->GetKind(), KvSecure::CRsaKey::kPublic);

  const std::string body = "order 42";
  std::vector<uint8_t> block, plain;
  // The client's link encodes and the server's link decodes, which shows that the two files hold
  // matching keys.
  ASSERT_TRUE(KvSecure::EncodeMessage(*out, reinterpret_cast<const uint8_t*>(body.data()), body.size(), block, nullptr));
  ASSERT_TRUE(KvSecure::DecodeMessage(*in, reinterpret_cast<const char*>(block.data()), block.size(), plain, nullptr));
  EXPECT_EQ(std::string(plain.begin(), plain.end()), body);
}

TEST(KeyStore, MissingOrOversizedFilesDoNotLoad) {
  KvTest::CTempModuleDirectory dir;
  CKeyStore store;
  EXPECT_FALSE(store.Load(dir.File("absent.key").string()));
  EXPECT_FALSE(store.Load(dir.Path().string()));  // a directory
  {
    // The file holds "QNET0", then a gap up to offset kMaxFileSize, where one more byte makes it
    // kMaxFileSize + 1 bytes long.
    std::ofstream big(dir.File("big.key"), std::ios::binary);
    big << "QNET0";
    big.seekp(CKeyStore::kMaxFileSize);
    big << 'x';
  }
  EXPECT_FALSE(store.Load(dir.File("big.key").string()));
}

TEST(KeyStore, AFailedSaveKeepsTheOldFile) {
  KvTest::CTempModuleDirectory dir;
  const std::string path = dir.File("keys.key").string();
  CKeyStore store;
  ASSERT_TRUE(store.LoadBytes(SigningFile().Bytes()));
  ASSERT_TRUE(store.Save(path));
  // A directory where the temporary file would go makes the save fail.
  std::filesystem::create_directory(path + ".tmp");
  CKeyStore other;
  other.SetName("other");
  // A default link makes other's bytes differ from the saved file, so the check below can tell old
  // from new.
  other.AddLink(std::make_unique<KvSecure::CKeyLink>());
  EXPECT_FALSE(other.Save(path));
  CKeyStore back;
  ASSERT_TRUE(back.Load(path));
  // The file still holds the first store's bytes.
  EXPECT_EQ(back.SaveBytes(), SigningFile().Bytes());
  // A path in a directory that does not exist also fails.
  EXPECT_FALSE(other.Save(dir.File("no/such/dir.key").string()));
}

TEST(KeyStore, AFaultAtAnyFileCallLeavesTheWholeOldOrTheWholeNewFile) {
  KvTest::CTempModuleDirectory dir;
  const std::string path = dir.File("keys.key").string();
  const std::vector<uint8_t> oldBytes = SigningFile().Bytes();
  CKeyStore other;
  other.SetName("other");
  other.AddLink(std::make_unique<KvSecure::CKeyLink>());
  const std::vector<uint8_t> newBytes = other.SaveBytes();
  // The two byte strings must differ for the check to tell which file survived.
  ASSERT_NE(newBytes, oldBytes);
  bool saved = false;
  auto prepare = [&] {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(oldBytes.data()), static_cast<std::streamsize>(oldBytes.size()));
  };
  auto save = [&] { saved = other.Save(path); };
  // For each run the file must hold exactly the new bytes if run.replaced is set and the old ones
  // otherwise, Save must report the same, and no .tmp file may be left.
  KvTest::ForEachFileCallFault(prepare, save, [&](const KvTest::FaultRun& run) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, run.replaced ? newBytes : oldBytes) << run.what;
    EXPECT_EQ(saved, run.replaced) << run.what;
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp")) << run.what;
  });
}
