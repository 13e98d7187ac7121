/*
 * Converts bytes to standard Base64 text and back. Base64EncodeBuffer and Base64DecodeBuffer do
 * the work in caller-supplied buffers and check the capacity first. The vector overloads go
 * through EncodeInto and DecodeInto. Those size a scratch buffer from Base64EncodedSize or
 * Base64DecodedSize, call the buffer function, and copy out only the bytes it reports. Every entry
 * point refuses lengths above kMaxLength, so the size arithmetic cannot wrap.
 */
#include "foundation/Base64.h"

#include <limits>

namespace {

// The index into this table is the 6-bit value, so for example value 19 writes 'T'.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Keeps the size formulas from wrapping for absurd lengths.
constexpr size_t kMaxLength = std::numeric_limits<size_t>::max() / 4 - 32;

// The inverse of kAlphabet. It returns -1 for '=', for whitespace and for any other character, so
// the decoder must look for those before calling it.
int DecodeChar(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool IsSkippedSpace(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }

template <typename Byte>
size_t EncodeInto(const unsigned char* data, size_t length, std::vector<Byte>& out) {
  // Clearing first means every failure path returns 0 with an empty vector.
  out.clear();
  if (length > kMaxLength) return 0;
  // The scratch buffer is 20 bytes above what the buffer function demands. For 5 input bytes it
  // needs (5+2)/3*4+2 = 10, and 8+20 = 28 are allocated.
  std::vector<char> buffer(Base64EncodedSize(length));
  size_t written = 0;
  if (!Base64EncodeBuffer(data, length, buffer.data(), buffer.size(), written)) return 0;
  // Only the reported characters are copied, so the terminating zero the buffer function wrote is
  // dropped.
  out.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(written));
  return written;
}

template <typename Byte>
size_t DecodeInto(const char* text, size_t length, std::vector<Byte>& out) {
  out.clear();
  if (length > kMaxLength) return 0;
  // For 8 characters the check needs (8+3)/4*3 = 6 bytes, and 6+20 = 26 are allocated.
  std::vector<unsigned char> buffer(Base64DecodedSize(length));
  size_t written = 0;
  if (!Base64DecodeBuffer(text, length, buffer.data(), buffer.size(), written)) return 0;
  out.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(written));
  return written;
}

}  // namespace

bool IsBase64Char(char c) { return DecodeChar(c) >= 0; }

size_t Base64EncodedSize(size_t length) { return (length + 2) / 3 * 4 + 20; }

size_t Base64DecodedSize(size_t length) { return (length + 3) / 4 * 3 + 20; }

bool Base64EncodeBuffer(const unsigned char* data, size_t length, char* buffer, size_t capacity,
                        size_t& outLength) {
  if (data == nullptr || buffer == nullptr || length > kMaxLength) return false;
  // Four characters per started triple, plus room for the terminating zero written at the end.
  if (capacity < (length + 2) / 3 * 4 + 2) return false;
  char* out = buffer;
  size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    // Three bytes make one 24-bit value that is cut into four 6-bit indices. For example, "Man"
    // (0x4D 0x61 0x6E) gives 0x4D616E and the text "TWFu".
    const unsigned v = unsigned(data[i]) << 16 | unsigned(data[i + 1]) << 8 | data[i + 2];
    *out++ = kAlphabet[(v >> 18) & 63];
    *out++ = kAlphabet[(v >> 12) & 63];
    *out++ = kAlphabet[(v >> 6) & 63];
    *out++ = kAlphabet[v & 63];
  }
  // One leftover byte gives two characters and two '='. For example, 'M' (0x4D) gives indices 19
  // and 16, which is "TQ==".
  if (length - i == 1) {
    const unsigned v = unsigned(data[i]) << 16;
    *out++ = kAlphabet[(v >> 18) & 63];
    *out++ = kAlphabet[(v >> 12) & 63];
    *out++ = '=';
    *out++ = '=';
  } else if (length - i == 2) {
    // Two leftover bytes give three characters and one '='.
    const unsigned v = unsigned(data[i]) << 16 | unsigned(data[i + 1]) << 8;
    *out++ = kAlphabet[(v >> 18) & 63];
    *out++ = kAlphabet[(v >> 12) & 63];
    *out++ = kAlphabet[(v >> 6) & 63];
    *out++ = '=';
  }
  *out = '\0';
  // The length excludes the terminating zero.
  outLength = static_cast<size_t>(out - buffer);
  return true;
}

bool Base64DecodeBuffer(const char* text, size_t length, unsigned char* buffer, size_t capacity,
                        size_t& outLength) {
  if (text == nullptr || buffer == nullptr || length > kMaxLength) return false;
  if (capacity < (length + 3) / 4 * 3) return false;
  // A foreign character clears ok, but decoding goes on, so outLength still reports every byte
  // written.
  bool ok = true;
  size_t pos = 0;
  unsigned char* out = buffer;
  for (;;) {
    unsigned group[4] = {};
    int count = 0;
    // Collects up to four values. Skipped spaces and foreign characters do not count toward the
    // four, and '=' leaves early with a short group.
    while (count < 4 && pos < length) {
      const char c = text[pos++];
      if (IsSkippedSpace(c)) continue;
      if (c == '=') break;
      const int v = DecodeChar(c);
      if (v < 0) {
        ok = false;
        continue;
      }
      group[count++] = static_cast<unsigned>(v);
    }
    // Missing values stay zero from the initializer, so a short group shifts in zero bits.
    const unsigned v = group[0] << 18 | group[1] << 12 | group[2] << 6 | group[3];
    if (count == 4) {
      *out++ = static_cast<unsigned char>(v >> 16);
      *out++ = static_cast<unsigned char>(v >> 8);
      *out++ = static_cast<unsigned char>(v);
      // With text left the loop starts a new group. If only whitespace remains, that group ends
      // with count 0 and writes nothing.
      if (pos < length) continue;
      break;
    }
    // A short group at the padding or at the end of the text.
    if (count >= 2) *out++ = static_cast<unsigned char>(v >> 16);
    if (count == 3) *out++ = static_cast<unsigned char>(v >> 8);
    break;
  }
  outLength = static_cast<size_t>(out - buffer);
  return ok;
}

size_t Base64Encode(const unsigned char* data, size_t length, std::vector<unsigned char>& out) {
  return EncodeInto(data, length, out);
}

size_t Base64Encode(const unsigned char* data, size_t length, std::vector<char>& out) {
  return EncodeInto(data, length, out);
}

size_t Base64Decode(const char* text, size_t length, std::vector<unsigned char>& out) {
  return DecodeInto(text, length, out);
}

size_t Base64Decode(const char* text, size_t length, std::vector<char>& out) {
  return DecodeInto(text, length, out);
}
