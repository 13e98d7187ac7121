// Encoded blocks come from the server: any text must decode or be refused
// without over-reading, for a link of a fixed key store that decrypts and
// verifies and for one that does neither.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "KvSecureKernel/KeyStore.h"
#include "KvSecureKernel/LinkPair.h"
#include "KvSecureKernel/MessageBlock.h"

namespace {

// The fixed key store of each side (512-bit keys keep the runs fast), so that
// any finding replays with the keys it was found with.
std::unique_ptr<KvSecure::CKeyStore> Keys(const char* file) {
  auto store = std::make_unique<KvSecure::CKeyStore>();
  std::ifstream in(std::string(KV_FUZZ_DIR "/keys/") + file, std::ios::binary);
  if (!store->LoadBytes(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}))) abort();
  return store;
}

const KvSecure::CKeyLink& Link(const KvSecure::CKeyStore& store, const char* own, const char* peer) {
  const KvSecure::CKeyLink* link = store.FindLink(own, peer);
  if (link == nullptr) abort();
  return *link;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::unique_ptr<KvSecure::CKeyStore> clientKeys = Keys("client.key");
  static const std::unique_ptr<KvSecure::CKeyStore> serverKeys = Keys("server.key");
  static const KvSecure::CKeyLink& client = Link(*clientKeys, "client", "server");
  static const KvSecure::CKeyLink& server = Link(*serverKeys, "server", "client");
  static const KvSecure::CLinkPair plainPair =
      KvSecure::CreateLinkPair("client", "server", {.crypting = false, .signing = false});
  const char* text = reinterpret_cast<const char*>(data);
  std::vector<uint8_t> message, signature;

  const bool plainOk = KvSecure::DecodeMessage(*plainPair.second, text, size, message, &signature);
  if (plainOk && (message.empty() || !signature.empty())) abort();

  const bool protectedOk = KvSecure::DecodeMessage(client, text, size, message, &signature);
  if (protectedOk && signature.size() != 2 * 64 + 1) abort();
  if (!protectedOk && (!message.empty() || !signature.empty())) abort();

  // Whatever the server sends of these bytes, the client reads back.
  if (size > 0) {
    std::vector<uint8_t> block, back;
    if (!KvSecure::EncodeMessage(server, data, size, block, nullptr)) abort();
    if (!KvSecure::DecodeMessage(client, reinterpret_cast<const char*>(block.data()), block.size(), back,
                                 nullptr) ||
        back != std::vector<uint8_t>(data, data + size)) {
      abort();
    }
  }
  return 0;
}
