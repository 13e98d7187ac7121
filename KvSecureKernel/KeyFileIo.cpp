/*
 * Implements the key-file reader and writer. The reader copies bounded slices out of an in-memory
 * vector at a moving position, and the writer appends to a growing vector. The free functions read
 * tags, texts and numbers on top of ReadBytes and ReadUInt32, in the layout the writer produces.
 */
#include "KvSecureKernel/KeyFileIo.h"

#include <cstring>

namespace KvSecure {

bool CKeyFileReader::ReadBytes(void* out, size_t count) {
  // On failure the reader moves to the end, so every later read on the same reader fails too.
  if (count > Remaining()) {
    SkipToEnd();  // a truncated item ends the file
    return false;
  }
  // memcpy is skipped for a zero count.
  if (count > 0) std::memcpy(out, m_bytes.data() + m_position, count);
  m_position += count;
  return true;
}

bool CKeyFileReader::ReadUInt32(uint32_t& out) {
  uint8_t b[4];
  if (!ReadBytes(b, 4)) return false;
  // Little-endian. Bytes 01 02 00 00 give 0x0201 = 513.
  out = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
        static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  return true;
}

void CKeyFileWriter::WriteBytes(const void* data, size_t count) {
  const auto* p = static_cast<const uint8_t*>(data);
  m_bytes.insert(m_bytes.end(), p, p + count);
}

void CKeyFileWriter::WriteUInt32(uint32_t value) {
  const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  WriteBytes(b, 4);
}

// Writes exactly five bytes of the tag, so the caller must pass at least five characters.
void CKeyFileWriter::WriteTag(std::string_view tag) { WriteBytes(tag.data(), 5); }

void CKeyFileWriter::WriteString(const std::string& text) {
  WriteUInt32(static_cast<uint32_t>(text.size()));
  WriteBytes(text.data(), text.size());
}

void CKeyFileWriter::WriteBignum(const BIGNUM* number) {
  // A zero value also has BN_num_bytes of 0, so it is written like a null number and reads back as
  // unset.
  const int length = number == nullptr ? 0 : BN_num_bytes(number);
  WriteUInt32(static_cast<uint32_t>(length));
  if (length == 0) return;
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  BN_bn2bin(number, bytes.data());
  WriteBytes(bytes.data(), bytes.size());
}

bool ReadTag(CKeyFileReader& file, std::string_view expected) {
  char tag[5];
  return file.ReadBytes(tag, 5) && std::string_view(tag, 5) == expected;
}

bool ReadTag(CKeyFileReader& file, std::string_view prefix, int& version) {
  char tag[5];
  if (!file.ReadBytes(tag, 5)) return false;
  // For example, tag bytes "QCHA1" give version 1. A non-digit fifth byte gives a value outside
  // 0..9 and still answers true when the prefix matches.
  version = static_cast<unsigned char>(tag[4]) - '0';
  return std::string_view(tag, 4) == prefix;
}

bool ReadString(CKeyFileReader& file, std::string& target) {
  uint32_t length = 0;
  if (!file.ReadUInt32(length)) return false;
  // The length is checked before allocating, so a damaged length can never allocate more than the
  // file still holds.
  if (length > file.Remaining()) {
    file.SkipToEnd();  // the file is damaged: nothing after this can be trusted
    return false;
  }
  if (length == 0) return true;
  std::string text(length, '\0');
  // This read cannot fail, because the length was checked above.
  file.ReadBytes(text.data(), length);
  // For example, six bytes "abc\0de" give "abc". The bytes after the zero are consumed but
  // dropped.
  text.resize(std::strlen(text.c_str()));  // the text ends at its first zero byte
  target = std::move(text);
  return true;
}

bool ReadBignum(CKeyFileReader& file, BignumPtr& target) {
  uint32_t length = 0;
  if (!file.ReadUInt32(length)) return false;
  if (length > file.Remaining()) {
    file.SkipToEnd();
    return false;
  }
  if (length == 0) return true;
  std::vector<uint8_t> bytes(length);
  file.ReadBytes(bytes.data(), length);
  // Reads a big-endian magnitude. A failed conversion answers false even though the bytes were
  // already consumed.
  BIGNUM* number = BN_bin2bn(bytes.data(), static_cast<int>(length), nullptr);
  if (number == nullptr) return false;
  target.reset(number);
  return true;
}

}  // namespace KvSecure
