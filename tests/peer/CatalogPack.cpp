/*
 * Produces the bytes a catalog server sends, apart from the client's code. PackBytes builds the
 * envelope and Base64 turns it into text. SplitCatalogParts numbers slices of that text, and
 * CatalogReplyFrames wraps them in catalog replies followed by the closing reply.
 */
#include "tests/peer/CatalogPack.h"

#include <openssl/evp.h>
#include <stdexcept>
#include <zlib.h>

#include "tests/peer/WireFields.h"

namespace KvTest {
namespace {

// The opening shared by every catalog reply; callers append the records and the closing FS.
const std::string kCatalogReplyHeader = std::string{kFS} + "220" + kGS + "CATALOG" + kUS + "0";

}  // namespace

std::string PackBytes(const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  // MD5 always has 16 bytes, so any other length counts as a failure.
  if (EVP_Digest(data.data(), data.size(), digest, &digestLength, EVP_md5(), nullptr) != 1 || digestLength != 16)
    throw std::runtime_error("catalog pack: MD5 failed");
  // compressBound is the worst case, so compress2 cannot run out of room. The first 20 bytes are
  // held for the digest and the length.
  uLongf compressedLength = compressBound(static_cast<uLong>(data.size()));
  std::string packed(20 + compressedLength, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data() + 20), &compressedLength,
                reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), 9) != Z_OK)
    throw std::runtime_error("catalog pack: compress2 failed");
  // Trims the buffer to what compress2 actually wrote.
  packed.resize(20 + compressedLength);
  packed.replace(0, 16, reinterpret_cast<const char*>(digest), 16);
  const uint32_t length = static_cast<uint32_t>(data.size());
  // Big-endian. Example: a 300-byte input puts 00 00 01 2C into bytes 16 to 19.
  for (int i = 0; i < 4; ++i) packed[16 + i] = static_cast<char>((length >> (24 - 8 * i)) & 0xFF);
  return packed;
}

std::string Base64(const std::string& bytes) {
  // Four characters for each started group of three bytes, plus one for the NUL that
  // EVP_EncodeBlock writes. Example: 4 bytes need 8 characters and a 9-byte buffer. The resize
  // drops the NUL.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  text.resize(static_cast<size_t>(written));
  return text;
}

std::string PackBase64(const std::string& data) { return Base64(PackBytes(data)); }

std::vector<CatalogPart> SplitCatalogParts(const std::string& base64, size_t partSize) {
  std::vector<CatalogPart> parts;
  // A size of 0 is taken as 1 so the loop advances; empty input gives no parts. Example: 10
  // characters at size 4 give parts 1, 2 and 3 of 4, 4 and 2 characters.
  if (partSize == 0) partSize = 1;
  for (size_t from = 0; from < base64.size(); from += partSize)
    parts.push_back({static_cast<int>(parts.size()) + 1, base64.substr(from, partSize)});
  return parts;
}

std::string CatalogClosingFrame() { return kCatalogReplyHeader + kFS; }

std::string CatalogReplyFrames(const std::vector<CatalogPart>& parts, size_t partsPerReply) {
  // Same guard. With no parts, the result is only the closing reply.
  if (partsPerReply == 0) partsPerReply = 1;
  std::string frames;
  for (size_t from = 0; from < parts.size(); from += partsPerReply) {
    frames += kCatalogReplyHeader;
    for (size_t i = from; i < parts.size() && i < from + partsPerReply; ++i) {
      const std::string number = std::to_string(parts[i].number);
      frames += std::string{kGS} + kRS + "0" + kUS + number + kRS + "3" + kUS + number + kRS + "4" + kUS + parts[i].text;
    }
    frames += kFS;
  }
  return frames + CatalogClosingFrame();
}

}  // namespace KvTest
