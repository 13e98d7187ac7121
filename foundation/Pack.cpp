/*
 * Pack takes the MD5 of the input and compresses the input at level 9 behind 20 reserved bytes. It
 * then fills those bytes with the digest and the big-endian length; the text form Base64-encodes
 * the result. Unpack reverses this: it decodes Base64, reads the header and refuses lengths the
 * compressed size cannot reach. It then inflates through CInflater into no more than the announced
 * length and checks the size and digest against the header. Every failure throws CException with
 * one of the messages below.
 */
#include "foundation/Pack.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "foundation/Base64.h"
#include "foundation/Exception.h"
#include "foundation/Md5.h"

namespace Win32 {
namespace {

constexpr wchar_t kPackWhere[] = L"Win32::Pack";
constexpr wchar_t kUnpackWhere[] = L"Win32::Unpack";
constexpr wchar_t kCompressError[] = L"Error compressing data";
constexpr wchar_t kEmptyText[] = L"Empty Packed data";
constexpr wchar_t kBase64Error[] = L"Error unpacking base64 data";
constexpr wchar_t kTooShort[] = L"Unpacked data is too short";
constexpr wchar_t kEmptyData[] = L"Unpacked data is empty";
constexpr wchar_t kUncompressError[] = L"Error uncompressing data";
constexpr wchar_t kSizeInvalid[] = L"Uncompressed size is invalid";
constexpr wchar_t kCorrupted[] = L"Uncompressed data corrupted";

constexpr size_t kDigestSize = 16;
constexpr size_t kHeaderSize = 20;

// Deflate never expands more than 1032 to 1, so a larger announced length is
// a lie that would only make us allocate.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr size_t kFirstOutputSize = 64 * 1024;

// Owns one zlib inflate stream and ends it on every exit, including when Run throws.
class CInflater {
 public:
  CInflater() {
    if (inflateInit(&m_stream) != Z_OK) throw CException(kUnpackWhere, kUncompressError);
  }
  ~CInflater() { inflateEnd(&m_stream); }
  CInflater(const CInflater&) = delete;
  CInflater& operator=(const CInflater&) = delete;

  // Inflates into at most `length` bytes; the output grows with what the data
  // really give, never to the announced length up front.
  std::vector<unsigned char> Run(const unsigned char* data, size_t size, size_t length) {
    std::vector<unsigned char> out;
    m_stream.next_in = const_cast<Bytef*>(data);
    // avail_in is a uInt, so input larger than a uInt can hold is handed over in pieces, with the
    // remainder counted in inputLeft.
    m_stream.avail_in = static_cast<uInt>(std::min<size_t>(size, std::numeric_limits<uInt>::max()));
    size_t inputLeft = size - m_stream.avail_in;
    size_t produced = 0;
    unsigned char spill = 0;
    for (;;) {
      if (m_stream.avail_in == 0 && inputLeft > 0) {
        m_stream.avail_in = static_cast<uInt>(std::min<size_t>(inputLeft, std::numeric_limits<uInt>::max()));
        inputLeft -= m_stream.avail_in;
      }
      const bool full = produced == length;
      // The output doubles as it fills, starting at 64 KiB and capped at length. For a length of
      // 200000 it grows to 65536, then 131072, then 200000.
      if (!full && produced == out.size())
        out.resize(std::min(length, std::max(kFirstOutputSize, out.size() * 2)));
      // Once the announced length is reached, one spare byte shows whether the
      // stream would give more.
      unsigned char* next = full ? &spill : out.data() + produced;
      const size_t room = full ? 1 : std::min<size_t>(out.size() - produced, std::numeric_limits<uInt>::max());
      m_stream.next_out = next;
      m_stream.avail_out = static_cast<uInt>(room);
      const int status = inflate(&m_stream, Z_NO_FLUSH);
      const size_t written = room - m_stream.avail_out;
      // Any byte written past the announced length means the data unpack to more than was
      // announced.
      if (full && written > 0) throw CException(kUnpackWhere, kSizeInvalid);
      produced += written;
      if (status == Z_STREAM_END) break;
      // If the input runs out before the stream's end, inflate can make no progress and returns a
      // status other than Z_OK, which throws here.
      if (status != Z_OK) throw CException(kUnpackWhere, kUncompressError);
    }
    out.resize(produced);
    return out;
  }

 private:
  z_stream m_stream{};
};

}  // namespace

size_t GetCompressBound(size_t length) { return length + (length >> 12) + (length >> 14) + 11; }

void Pack(const std::vector<unsigned char>& data, std::vector<unsigned char>& packed) {
  packed.clear();
  // The length travels in 4 header bytes, so inputs larger than that cannot be packed.
  if (data.size() > std::numeric_limits<uint32_t>::max()) throw CException(kPackWhere, kCompressError);
  CMd5 md5;
  md5.Update(data.data(), data.size());
  const CMd5::Digest& digest = md5.Final();

  // zlib's own bound: the older formula above is too small for some inputs.
  std::vector<unsigned char> buffer(kHeaderSize + compressBound(static_cast<uLong>(data.size())));
  uLongf compressed = static_cast<uLongf>(buffer.size() - kHeaderSize);
  if (compress2(buffer.data() + kHeaderSize, &compressed, data.data(), static_cast<uLong>(data.size()), 9) != Z_OK)
    throw CException(kPackWhere, kCompressError);

  // The digest and length are written only after compression succeeds, into the 20 bytes kept free
  // at the front.
  std::memcpy(buffer.data(), digest.data(), kDigestSize);
  const uint32_t length = static_cast<uint32_t>(data.size());
  for (int i = 0; i < 4; ++i) buffer[kDigestSize + i] = static_cast<unsigned char>(length >> (24 - 8 * i));
  // Trims the buffer to the header plus the bytes compress2 actually wrote.
  buffer.resize(kHeaderSize + compressed);
  packed = std::move(buffer);
}

std::vector<char> Pack(const std::vector<unsigned char>& data) {
  std::vector<unsigned char> packed;
  Pack(data, packed);
  std::vector<char> text;
  Base64Encode(packed.data(), packed.size(), text);
  return text;
}

void Unpack(const std::vector<char>& text, std::vector<unsigned char>& out) {
  out.clear();
  if (text.empty()) throw CException(kUnpackWhere, kEmptyText);
  std::vector<unsigned char> packed;
  if (Base64Decode(text.data(), text.size(), packed) == 0) throw CException(kUnpackWhere, kBase64Error);
  Unpack(packed, out);
}

void Unpack(const std::vector<unsigned char>& packed, std::vector<unsigned char>& out) {
  out.clear();
  if (packed.size() < kHeaderSize) throw CException(kUnpackWhere, kTooShort);
  uint32_t length = 0;
  // Reads the big-endian length from bytes 16 to 19, right after the digest.
  for (size_t i = 0; i < 4; ++i) length = length << 8 | packed[kDigestSize + i];
  if (length == 0) throw CException(kUnpackWhere, kEmptyData);
  const size_t compressed = packed.size() - kHeaderSize;
  // With 10 compressed bytes, at most 10 * 1032 + 1031 may be announced. An announced 20000 gives
  // 19, which exceeds 10, so it is refused before anything is allocated.
  if (length / kMaxInflateRatio > compressed) throw CException(kUnpackWhere, kSizeInvalid);

  CInflater inflater;
  std::vector<unsigned char> data = inflater.Run(packed.data() + kHeaderSize, compressed, length);
  // Fewer bytes than announced means the stream ended early.
  if (data.size() != length) throw CException(kUnpackWhere, kSizeInvalid);

  CMd5 md5;
  md5.Update(data.data(), data.size());
  // The digest is checked last, against the unpacked bytes, so out receives data only when every
  // check passes.
  if (std::memcmp(md5.Final().data(), packed.data(), kDigestSize) != 0) throw CException(kUnpackWhere, kCorrupted);
  out = std::move(data);
}

}  // namespace Win32
