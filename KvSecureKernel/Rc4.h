#pragma once
// RC4, the stream cipher of the message block. The server still speaks it;
// OpenSSL 3 keeps it only in its legacy provider, so the kernel carries it.

#include <cstddef>
#include <cstdint>

namespace KvSecure {

class CRc4 {
 public:
  // Key schedule for a key of 1 to 256 bytes.
  CRc4(const uint8_t* key, size_t length);
  ~CRc4();
  // Encrypts or decrypts (the same operation); in and out may be the same.
  void Process(const uint8_t* in, uint8_t* out, size_t length);

 private:
  uint8_t m_state[256];
  uint8_t m_i = 0;
  uint8_t m_j = 0;
};

// RC4 of the input under a 16-byte key, from a fresh key schedule.
void Rc4Crypt(const uint8_t key[16], size_t length, const uint8_t* in, uint8_t* out);

}  // namespace KvSecure
