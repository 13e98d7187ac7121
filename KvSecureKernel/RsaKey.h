#pragma once
// One RSA key of a key link: its numbers as read from or written to the key
// file, and the OpenSSL key built from them once they are complete.

#include <cstdint>
#include <memory>
#include <string>

#include "KvSecureKernel/KeyFileIo.h"
#include "KvSecureKernel/OpenSslHandles.h"

namespace KvSecure {

class CRsaKey {
 public:
  static constexpr uint32_t kNothing = 0;
  static constexpr uint32_t kPublic = 1;
  static constexpr uint32_t kPrivate = 2;

  // Throws SecureException "Failed to create new RSA key" when OpenSSL cannot
  // provide an RSA key context.
  CRsaKey();
  ~CRsaKey();
  CRsaKey(const CRsaKey&) = delete;
  CRsaKey& operator=(const CRsaKey&) = delete;

  // A fresh private key of the given modulus size, public exponent 65537.
  // Throws SecureException when the generator fails.
  static std::unique_ptr<CRsaKey> Generate(unsigned bits, const std::string& name);
  // The public half of this key (kind 1, same name); null when not loaded.
  std::unique_ptr<CRsaKey> MakePublic() const;

  // Reads an "QRSK0" record; only an empty key (kind 0) loads.
  bool Load(CKeyFileReader& file);
  void Save(CKeyFileWriter& file) const;

  // Loaded only when the numbers the kind needs are there: modulus and
  // public exponent, and the private exponent for a private key.
  bool IsLoaded() const { return m_pkey != nullptr; }
  // Modulus size in bytes; 0 when not loaded.
  uint32_t GetSize() const;
  uint32_t GetKind() const { return m_kind; }
  const std::string& GetName() const { return m_name; }
  // The OpenSSL key; null when not loaded.
  EVP_PKEY* GetKey() const { return m_pkey.get(); }

 private:
  void Build();

  PkeyCtxPtr m_context;
  std::string m_name;
  uint32_t m_kind = kNothing;
  BignumPtr m_n, m_e, m_d, m_p, m_q, m_dmp1, m_dmq1, m_iqmp;
  PkeyPtr m_pkey;
};

}  // namespace KvSecure
