#pragma once
// The primitive items of the key file: 5-byte tags, little-endian 32-bit
// counts, length-prefixed texts and big-endian numbers. The reader works on
// the whole file in memory and never reads past its end, so a length or count
// taken from a damaged file can neither over-read nor make it allocate more
// than the file holds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "KvSecureKernel/OpenSslHandles.h"

namespace KvSecure {

class CKeyFileReader {
 public:
  explicit CKeyFileReader(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

  size_t Remaining() const { return m_bytes.size() - m_position; }
  bool ReadBytes(void* out, size_t count);
  bool ReadByte(uint8_t& out) { return ReadBytes(&out, 1); }
  bool ReadUInt32(uint32_t& out);
  void SkipToEnd() { m_position = m_bytes.size(); }

 private:
  std::vector<uint8_t> m_bytes;
  size_t m_position = 0;
};

class CKeyFileWriter {
 public:
  void WriteBytes(const void* data, size_t count);
  void WriteByte(uint8_t value) { WriteBytes(&value, 1); }
  void WriteUInt32(uint32_t value);
  void WriteTag(std::string_view tag);  // exactly 5 characters
  void WriteString(const std::string& text);
  // A null number is written with length 0 (unset).
  void WriteBignum(const BIGNUM* number);

  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
};

// Reads 5 bytes and compares them with the 5-character tag.
bool ReadTag(CKeyFileReader& file, std::string_view expected);
// Reads 5 bytes, compares the first 4 with the 4-character prefix and gives
// the fifth byte minus '0' as the version.
bool ReadTag(CKeyFileReader& file, std::string_view prefix, int& version);

// Read one item. The answer is false only when the file ends inside it; a
// length of 0 leaves the target as it was and still answers true.
bool ReadString(CKeyFileReader& file, std::string& target);
bool ReadBignum(CKeyFileReader& file, BignumPtr& target);

}  // namespace KvSecure
