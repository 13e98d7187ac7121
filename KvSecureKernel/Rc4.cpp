/*
 * The RC4 key schedule and a keystream applied by XOR. CRc4 keeps the permutation and its two
 * indices across Process calls, so a long input may be fed in pieces; Rc4Crypt runs one buffer
 * through a new instance.
 */
#include "KvSecureKernel/Rc4.h"

#include <openssl/crypto.h>

#include <utility>

namespace KvSecure {

CRc4::CRc4(const uint8_t* key, size_t length) {
  for (int i = 0; i < 256; ++i) m_state[i] = static_cast<uint8_t>(i);
  uint8_t j = 0;
  for (int i = 0; i < 256; ++i) {
    // The key repeats cyclically over the 256 steps, so a 16-byte key is used 16 times; a length
    // of 0 would divide by zero.
    j = static_cast<uint8_t>(j + m_state[i] + key[static_cast<size_t>(i) % length]);
    std::swap(m_state[i], m_state[j]);
  }
}

// The permutation is wiped because the keystream can be rebuilt from it.
CRc4::~CRc4() { OPENSSL_cleanse(m_state, sizeof m_state); }

void CRc4::Process(const uint8_t* in, uint8_t* out, size_t length) {
  for (size_t k = 0; k < length; ++k) {
    m_i = static_cast<uint8_t>(m_i + 1);
    m_j = static_cast<uint8_t>(m_j + m_state[m_i]);
    std::swap(m_state[m_i], m_state[m_j]);
    out[k] = in[k] ^ m_state[static_cast<uint8_t>(m_state[m_i] + m_state[m_j])];
  }
}

void Rc4Crypt(const uint8_t key[16], size_t length, const uint8_t* in, uint8_t* out) {
  CRc4 rc4(key, 16);
  rc4.Process(in, out, length);
}

}  // namespace KvSecure
