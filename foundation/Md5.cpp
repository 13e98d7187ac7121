/*
 * Computes MD5 a block at a time. Update passes bytes to Feed, which collects partial 64-byte
 * blocks in the context's buffer and runs Transform on each full block. Final adds the padding and
 * the bit count, then reads the digest out of the four state words. The context records whether
 * Final has run; after that Update does nothing and Final returns the stored digest.
 */
#include "foundation/Md5.h"

#include <cstring>

#include "foundation/HexText.h"

// Holds the four running state words and the total number of bits fed, from which the buffer's
// fill follows as bitCount / 8 mod 64. Also holds the partial block and the finished flag.
struct CMd5::Context {
  uint32_t state[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
  uint64_t bitCount = 0;
  unsigned char buffer[64] = {};
  bool finished = false;
};

namespace {

// Per-round shift amounts and the sine-derived constants of RFC 1321.
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Every amount in kShift lies between 4 and 23, so neither shift here reaches 32.
uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void Transform(uint32_t state[4], const unsigned char block[64]) {
  uint32_t m[16];
  // The block's 16 message words are read little-endian: byte 0 is the lowest.
  for (int i = 0; i < 16; ++i)
    m[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 |
           uint32_t(block[i * 4 + 2]) << 16 | uint32_t(block[i * 4 + 3]) << 24;
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (b & d) | (c & ~d);
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    // Each round shifts the four words along: b takes the mix of the round function and message
    // word g, and the old d becomes a.
    const uint32_t next = d;
    d = c;
    c = b;
    b = b + RotateLeft(a + f + kSine[i] + m[g], kShift[i]);
    a = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

void Feed(uint32_t state[4], uint64_t& bitCount, unsigned char buffer[64], const unsigned char* data,
          size_t length) {
  // The bytes already waiting in the buffer, counted before this call adds to bitCount; after 70
  // bytes have been fed, 6 are waiting.
  size_t used = static_cast<size_t>((bitCount >> 3) & 63);
  bitCount += static_cast<uint64_t>(length) << 3;
  if (used > 0) {
    const size_t take = length < 64 - used ? length : 64 - used;
    std::memcpy(buffer + used, data, take);
    used += take;
    data += take;
    length -= take;
    // The block is still short, so all of the data went into the buffer.
    if (used < 64) return;
    Transform(state, buffer);
  }
  // Full blocks are hashed straight from the caller's data without being copied.
  for (; length >= 64; data += 64, length -= 64) Transform(state, data);
  if (length > 0) std::memcpy(buffer, data, length);
}

}  // namespace

CMd5::CMd5() : m_context(std::make_unique<Context>()) {}

CMd5::~CMd5() = default;

void CMd5::Update(const void* data, size_t length) {
  if (data == nullptr || length == 0 || m_context->finished) return;
  Feed(m_context->state, m_context->bitCount, m_context->buffer,
       static_cast<const unsigned char*>(data), length);
}

const CMd5::Digest& CMd5::Final() {
  Context& c = *m_context;
  if (c.finished) return m_digest;
  // Pad with 0x80 and zeros to 56 bytes mod 64, then the bit count little-endian.
  unsigned char length[8];
  // The count is taken before padding, because feeding the padding raises bitCount.
  for (int i = 0; i < 8; ++i) length[i] = static_cast<unsigned char>(c.bitCount >> (8 * i));
  static const unsigned char kPadding[64] = {0x80};
  const size_t used = static_cast<size_t>((c.bitCount >> 3) & 63);
  // Chooses pad so that used + pad is 56 mod 64, which leaves room for the 8 count bytes. For
  // example, 60 bytes used gives a pad of 60, making 120 bytes, and 128 once the count is added.
  const size_t pad = used < 56 ? 56 - used : 120 - used;
  Feed(c.state, c.bitCount, c.buffer, kPadding, pad);
  Feed(c.state, c.bitCount, c.buffer, length, 8);
  for (int i = 0; i < 16; ++i) m_digest[i] = static_cast<unsigned char>(c.state[i / 4] >> (8 * (i % 4)));
  c.finished = true;
  return m_digest;
}

std::string CMd5::ToHexString() const { return Win32::ToHexText(m_digest.data(), m_digest.size()); }
