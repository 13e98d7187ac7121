#pragma once
// The catalog as the server sends it: the file's bytes in the Pack envelope
// (MD5 of the data, its length big-endian, the data compressed with zlib at
// level 9), as Base64 text cut into numbered parts carried by "220" replies
// to the catalog query. Built here with OpenSSL and zlib, apart from the
// client's own code, so that the client's unpacking is checked.

#include <cstddef>
#include <string>
#include <vector>

namespace KvTest {

// The packed form of `data`, as bytes and as Base64 text.
std::string PackBytes(const std::string& data);
std::string PackBase64(const std::string& data);
std::string Base64(const std::string& bytes);

struct CatalogPart {
  int number;
  std::string text;
};

// Parts of at most `partSize` characters, numbered from 1.
std::vector<CatalogPart> SplitCatalogParts(const std::string& base64, size_t partSize);

// The data replies, `partsPerReply` records each, in the order given, then the
// closing reply. A record: GS, RS "0" US number, RS "3" US number, RS "4" US text.
// The closing reply is FS "220" GS "CATALOG" US "0" FS.
std::string CatalogReplyFrames(const std::vector<CatalogPart>& parts, size_t partsPerReply);
std::string CatalogClosingFrame();

}  // namespace KvTest
