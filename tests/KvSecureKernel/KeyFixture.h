#pragma once
// Helpers of the kernel's tests: key files written byte by byte, and the
// generated keys of two parties, a client and a server.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KvSecureKernel/KeyStore.h"
#include "KvSecureKernel/LinkPair.h"

namespace KvTest {

// Builds key-file bytes independently of the kernel's writer.
class CFileBytes {
 public:
  CFileBytes& Raw(const std::string& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
  }
  CFileBytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  CFileBytes& Byte(uint8_t v) {
    m_bytes.push_back(v);
    return *this;
  }
  CFileBytes& Str(const std::string& s) { return U32(static_cast<uint32_t>(s.size())).Raw(s); }
  // A number of `length` bytes, the first 0xC1 so its size is the length.
  CFileBytes& Num(uint32_t length) {
    U32(length);
    for (uint32_t i = 0; i < length; ++i) m_bytes.push_back(i == 0 ? 0xC1 : 0x01);
    return *this;
  }
  // A number given as big-endian hex digits.
  CFileBytes& HexNum(const std::string& hex) {
    U32(static_cast<uint32_t>(hex.size() / 2));
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
      m_bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return *this;
  }
  CFileBytes& PublicKey(uint32_t modulusBytes) {
    return Raw("QRSK0").U32(1).Str("pub").Num(modulusBytes).Num(3);
  }
  CFileBytes& PrivateKey(uint32_t modulusBytes) {
    Raw("QRSK0").U32(2).Str("priv").Num(modulusBytes).Num(3).Num(modulusBytes);
    for (int i = 0; i < 5; ++i) Num(modulusBytes / 2);
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
};

inline constexpr char kClient[] = "client";
inline constexpr char kServer[] = "server";

// A client's and a server's key stores holding each other's link.
struct CPartyStores {
  KvSecure::CKeyStore client;
  KvSecure::CKeyStore server;

  const KvSecure::CKeyLink& ClientLink() const { return *client.FindLink(kClient, kServer); }
  const KvSecure::CKeyLink& ServerLink() const { return *server.FindLink(kServer, kClient); }
};

inline std::unique_ptr<CPartyStores> MakeParties(const KvSecure::LinkOptions& options) {
  auto parties = std::make_unique<CPartyStores>();
  KvSecure::CLinkPair pair = KvSecure::CreateLinkPair(kClient, kServer, options);
  parties->client.AddLink(std::move(pair.first));
  parties->server.AddLink(std::move(pair.second));
  return parties;
}

inline KvSecure::LinkOptions Options(bool crypting, bool signing, unsigned cryptBits = 1024,
                                     unsigned signBits = 512) {
  KvSecure::LinkOptions options;
  options.crypting = crypting;
  options.signing = signing;
  options.cryptBits = cryptBits;
  options.signBits = signBits;
  return options;
}

}  // namespace KvTest
