// Encoded blocks come from the server: any text must decode or be refused
// without over-reading, for a link that decrypts and verifies and for one
// that does neither.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "KvSecureKernel/LinkPair.h"
#include "KvSecureKernel/MessageBlock.h"

namespace {

KvSecure::CLinkPair MakeLinks(bool protect) {
  KvSecure::LinkOptions options;
  options.crypting = options.signing = protect;
  options.cryptBits = options.signBits = 512;  // small keys keep the runs fast
  return KvSecure::CreateLinkPair("client", "server", options);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const KvSecure::CLinkPair protectedPair = MakeLinks(true);
  static const KvSecure::CLinkPair plainPair = MakeLinks(false);
  const char* text = reinterpret_cast<const char*>(data);
  std::vector<uint8_t> message, signature;

  const bool plainOk = KvSecure::DecodeMessage(*plainPair.second, text, size, message, &signature);
  if (plainOk && (message.empty() || !signature.empty())) abort();

  const bool protectedOk = KvSecure::DecodeMessage(*protectedPair.second, text, size, message, &signature);
  if (protectedOk && signature.size() != 2 * 64 + 1) abort();
  if (!protectedOk && (!message.empty() || !signature.empty())) abort();

  // Whatever the client sends of these bytes, the server reads back.
  if (size > 0) {
    std::vector<uint8_t> block, back;
    if (!KvSecure::EncodeMessage(*protectedPair.first, data, size, block, nullptr)) abort();
    if (!KvSecure::DecodeMessage(*protectedPair.second, reinterpret_cast<const char*>(block.data()),
                                 block.size(), back, nullptr) ||
        back != std::vector<uint8_t>(data, data + size)) {
      abort();
    }
  }
  return 0;
}
