// Base64 text from outside (the packed catalog, proxy answers): decoding any
// text into buffers of exactly the promised capacity, and encoding any bytes
// back and forth.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);

  // Exactly the capacity the buffer form asks for, so a byte past it is caught.
  const size_t decodeCapacity = (size + 3) / 4 * 3;
  std::unique_ptr<unsigned char[]> decoded(new unsigned char[decodeCapacity ? decodeCapacity : 1]);
  size_t decodedLength = 0;
  const bool ok = Base64DecodeBuffer(text, size, decoded.get(), decodeCapacity, decodedLength);
  if (decodedLength > decodeCapacity) abort();

  std::vector<unsigned char> vectorDecoded;
  const size_t vectorLength = Base64Decode(text, size, vectorDecoded);
  if (vectorLength != vectorDecoded.size()) abort();
  if (ok && (vectorLength != decodedLength ||
             (decodedLength && memcmp(vectorDecoded.data(), decoded.get(), decodedLength) != 0)))
    abort();

  // Any bytes survive an encoding and a decoding.
  const size_t encodeCapacity = (size + 2) / 3 * 4 + 2;
  std::unique_ptr<char[]> encoded(new char[encodeCapacity]);
  size_t encodedLength = 0;
  if (!Base64EncodeBuffer(data, size, encoded.get(), encodeCapacity, encodedLength)) abort();
  if (encodedLength + 1 > encodeCapacity || encoded[encodedLength] != '\0') abort();
  for (size_t i = 0; i < encodedLength; ++i)
    if (!IsBase64Char(encoded[i]) && encoded[i] != '=') abort();

  std::vector<char> textOut;
  if (Base64Encode(data, size, textOut) != (size ? encodedLength : 0)) abort();
  std::vector<char> back;
  const size_t backLength = Base64Decode(textOut.data(), textOut.size(), back);
  if (backLength != size || (size && memcmp(back.data(), data, size) != 0)) abort();
  return 0;
}
