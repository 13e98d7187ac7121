#pragma once
// MD5 digest (RFC 1321): the checksum inside the Pack envelope and a building
// block of the security kernel.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CMd5 {
 public:
  using Digest = std::array<unsigned char, 16>;

  CMd5();
  ~CMd5();
  CMd5(const CMd5&) = delete;
  CMd5& operator=(const CMd5&) = delete;

  // A null pointer or a length of 0 is ignored, as is data fed after Final.
  void Update(const void* data, size_t length);

  // Finishes the digest; later calls return the same digest.
  const Digest& Final();

  // The digest (zero until finished) as 32 upper-case hexadecimal digits.
  std::string ToHexString() const;

 private:
  struct Context;
  Digest m_digest{};
  std::unique_ptr<Context> m_context;
};
