#pragma once
// What one own key name needs to talk with one peer: whether the pair
// encrypts, signs or both, and up to four RSA keys.

#include <cstdint>
#include <memory>
#include <string>

#include "KvSecureKernel/KeyFileIo.h"
#include "KvSecureKernel/RsaKey.h"

namespace KvSecure {

class CKeyLink {
 public:
  CKeyLink() = default;
  CKeyLink(const CKeyLink&) = delete;
  CKeyLink& operator=(const CKeyLink&) = delete;

  // Reads a "QCHA0" or "QCHA1" record with its keys.
  bool Load(CKeyFileReader& file);
  // Always writes version 1.
  void Save(CKeyFileWriter& file) const;

  bool IsCrypting() const { return m_crypting; }
  bool IsSigning() const { return m_signing; }
  uint32_t GetCryptKeyBits() const { return m_cryptKeyBits; }
  uint32_t GetSignKeyBits() const { return m_signKeyBits; }
  const std::string& GetPrivateOwner() const { return m_privateOwner; }  // own key name
  const std::string& GetPublicOwner() const { return m_publicOwner; }    // peer key name

  // Null when absent.
  const CRsaKey* GetCryptPeerPublic() const { return m_cryptPeerPublic.get(); }
  const CRsaKey* GetCryptOwnPrivate() const { return m_cryptOwnPrivate.get(); }
  const CRsaKey* GetSignOwnPrivate() const { return m_signOwnPrivate.get(); }
  const CRsaKey* GetSignPeerPublic() const { return m_signPeerPublic.get(); }

  void SetOwners(std::string privateOwner, std::string publicOwner);
  void SetCrypting(bool crypting, uint32_t bits, std::unique_ptr<CRsaKey> peerPublic,
                   std::unique_ptr<CRsaKey> ownPrivate);
  void SetSigning(bool signing, uint32_t bits, std::unique_ptr<CRsaKey> ownPrivate,
                  std::unique_ptr<CRsaKey> peerPublic);

 private:
  void Clear();

  bool m_crypting = false;
  bool m_signing = false;
  uint32_t m_cryptKeyBits = 0;
  uint32_t m_signKeyBits = 0;
  std::string m_privateOwner;
  std::string m_publicOwner;
  std::unique_ptr<CRsaKey> m_cryptPeerPublic;
  std::unique_ptr<CRsaKey> m_cryptOwnPrivate;
  std::unique_ptr<CRsaKey> m_signOwnPrivate;
  std::unique_ptr<CRsaKey> m_signPeerPublic;
};

}  // namespace KvSecure
