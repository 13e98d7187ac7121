/*
 * Holds one RSA key as separate bignums and builds an OpenSSL EVP_PKEY from them. Generate, Load
 * and MakePublic each fill the numbers and then call Build, which sets m_pkey only when the
 * numbers pass its checks; IsLoaded, GetSize and GetKey all depend on that. Save writes the
 * numbers in the order Load reads them. Each CRsaKey owns one RSA context, used both for
 * generating a key and for building one from numbers.
 */
#include "KvSecureKernel/RsaKey.h"

#include <openssl/core_names.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include "KvSecureKernel/SecureException.h"

namespace KvSecure {
namespace {

// OpenSSL refuses RSA operations on larger moduli; a key file naming one is
// not worth holding.
constexpr int kMaxModulusBits = 16384;

struct ParamBuildFree {
  void operator()(OSSL_PARAM_BLD* b) const { OSSL_PARAM_BLD_free(b); }
};
struct ParamFree {
  void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
};

// A parameter the key lacks gives null rather than an error; Build then decides whether the key is
// usable.
BignumPtr GetNumber(EVP_PKEY* key, const char* name) {
  BIGNUM* number = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &number) != 1) return nullptr;
  return BignumPtr(number);
}

BignumPtr Copy(const BignumPtr& number) {
  // A failed BN_dup also gives null, which leaves the copy not loaded.
  return number ? BignumPtr(BN_dup(number.get())) : nullptr;
}

}  // namespace

CRsaKey::CRsaKey() : m_context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr)) {
  if (!m_context) throw SecureException("Failed to create new RSA key");
}

CRsaKey::~CRsaKey() = default;

std::unique_ptr<CRsaKey> CRsaKey::Generate(unsigned bits, const std::string& name) {
  auto key = std::make_unique<CRsaKey>();
  EVP_PKEY* generated = nullptr;
  // Only the bit count is set, so the generator's default public exponent applies.
  if (EVP_PKEY_keygen_init(key->m_context.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_keygen_bits(key->m_context.get(), static_cast<int>(bits)) != 1 ||
      EVP_PKEY_generate(key->m_context.get(), &generated) != 1) {
    throw SecureException("Failed to generate RSA key");
  }
  // The generated EVP_PKEY is owned only until its numbers are copied out; the key used afterwards
  // is the one Build makes from them.
  PkeyPtr owner(generated);
  key->m_name = name;
  key->m_kind = kPrivate;
  key->m_n = GetNumber(generated, OSSL_PKEY_PARAM_RSA_N);
  key->m_e = GetNumber(generated, OSSL_PKEY_PARAM_RSA_E);
  key->m_d = GetNumber(generated, OSSL_PKEY_PARAM_RSA_D);
  key->m_p = GetNumber(generated, OSSL_PKEY_PARAM_RSA_FACTOR1);
  key->m_q = GetNumber(generated, OSSL_PKEY_PARAM_RSA_FACTOR2);
  key->m_dmp1 = GetNumber(generated, OSSL_PKEY_PARAM_RSA_EXPONENT1);
  key->m_dmq1 = GetNumber(generated, OSSL_PKEY_PARAM_RSA_EXPONENT2);
  key->m_iqmp = GetNumber(generated, OSSL_PKEY_PARAM_RSA_COEFFICIENT1);
  key->Build();
  // Build can still refuse, for instance when a number could not be read back, and that counts as
  // a generator failure.
  if (!key->IsLoaded()) throw SecureException("Failed to generate RSA key");
  return key;
}

std::unique_ptr<CRsaKey> CRsaKey::MakePublic() const {
  if (!IsLoaded()) return nullptr;
  auto key = std::make_unique<CRsaKey>();
  key->m_name = m_name;
  key->m_kind = kPublic;
  key->m_n = Copy(m_n);
  key->m_e = Copy(m_e);
  key->Build();
  return key;
}

bool CRsaKey::Load(CKeyFileReader& file) {
  // A key loads only once, so numbers from two records are never mixed.
  if (m_kind != kNothing) return false;
  if (!ReadTag(file, "QRSK0")) return false;
  uint32_t kind = 0;
  // Kind 0 is refused, so a loaded key always has a kind that Save writes back.
  if (!file.ReadUInt32(kind) || (kind != kPublic && kind != kPrivate)) return false;
  if (!ReadString(file, m_name) || !ReadBignum(file, m_n) || !ReadBignum(file, m_e)) return false;
  if (kind == kPrivate) {
    // The six private numbers are read in the same order Save writes them.
    for (BignumPtr* number : {&m_d, &m_p, &m_q, &m_dmp1, &m_dmq1, &m_iqmp}) {
      if (!ReadBignum(file, *number)) return false;
    }
  }
  // The kind is set only after every number is read, so a truncated record leaves m_kind at
  // kNothing and the key not loaded.
  m_kind = kind;
  Build();
  return true;
}

void CRsaKey::Save(CKeyFileWriter& file) const {
  file.WriteTag("QRSK0");
  // Any kind other than private is written as public.
  file.WriteUInt32(m_kind == kPrivate ? kPrivate : kPublic);
  file.WriteString(m_name);
  file.WriteBignum(m_n.get());
  file.WriteBignum(m_e.get());
  if (m_kind == kPrivate) {
    for (const BignumPtr* number : {&m_d, &m_p, &m_q, &m_dmp1, &m_dmq1, &m_iqmp}) {
      file.WriteBignum(number->get());
    }
  }
}

uint32_t CRsaKey::GetSize() const {
  // BN_num_bytes rounds up: a 1024-bit modulus gives 128 and a 1025-bit one 129.
  return IsLoaded() ? static_cast<uint32_t>(BN_num_bytes(m_n.get())) : 0;
}

void CRsaKey::Build() {
  // The old key is dropped first, so every early return below leaves the key not loaded.
  m_pkey.reset();
  if (!m_n || !m_e || BN_is_zero(m_n.get()) || BN_num_bits(m_n.get()) > kMaxModulusBits) return;
  const bool isPrivate = m_kind == kPrivate;
  // A private key without its private exponent does not build at all.
  if (isPrivate && !m_d) return;
  // A sound key's numbers are all below its modulus; a longer exponent from a
  // damaged file would make every private operation run for hours.
  const int modulusBits = BN_num_bits(m_n.get());
  for (const BignumPtr* number : {&m_e, &m_d, &m_p, &m_q, &m_dmp1, &m_dmq1, &m_iqmp}) {
    if (*number && BN_num_bits(number->get()) > modulusBits) return;
  }

  std::unique_ptr<OSSL_PARAM_BLD, ParamBuildFree> build(OSSL_PARAM_BLD_new());
  if (!build) return;
  bool ok = OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_N, m_n.get()) == 1 &&
            OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_E, m_e.get()) == 1;
  if (isPrivate) {
    ok = ok && OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_D, m_d.get()) == 1;
    // The factors speed up private operations but are used only as a full set.
    if (m_p && m_q && m_dmp1 && m_dmq1 && m_iqmp) {
      ok = ok && OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_FACTOR1, m_p.get()) == 1 &&
           OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_FACTOR2, m_q.get()) == 1 &&
           OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1, m_dmp1.get()) == 1 &&
           OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2, m_dmq1.get()) == 1 &&
           OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1, m_iqmp.get()) == 1;
    }
  }
  if (!ok) return;
  std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(build.get()));
  if (!params) return;
  EVP_PKEY* key = nullptr;
  // The context is set up for import on each call, so the context that generated a key can build
  // one again.
  if (EVP_PKEY_fromdata_init(m_context.get()) != 1 ||
      EVP_PKEY_fromdata(m_context.get(), &key, isPrivate ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY,
                        params.get()) != 1) {
    return;
  }
  m_pkey.reset(key);
}

}  // namespace KvSecure
