/*
 * Builds both ends of a link between two key names. Crypting and signing each get a fresh RSA key
 * per party, and each end holds its own private key and the other party's public key.
 * WriteKeyFilePair places each end in a store named after its owner and saves the two stores to
 * their paths.
 */
#include "KvSecureKernel/LinkPair.h"

#include <openssl/rand.h>

#include "platform/SystemTime.h"

namespace KvSecure {
namespace {

struct KeyHalves {
  std::unique_ptr<CRsaKey> privateKey;
  std::unique_ptr<CRsaKey> publicKey;
};

// The private key is kept, and its public half is derived from it.
KeyHalves MakeHalves(unsigned bits, const std::string& owner) {
  KeyHalves halves;
  halves.privateKey = CRsaKey::Generate(bits, owner);
  halves.publicKey = halves.privateKey->MakePublic();
  return halves;
}

// A fresh private key for each party, each with its public half.
std::pair<KeyHalves, KeyHalves> MakeKeys(unsigned bits, const std::string& firstName,
                                         const std::string& secondName) {
  return {MakeHalves(bits, firstName), MakeHalves(bits, secondName)};
}

}  // namespace

CLinkPair CreateLinkPair(const std::string& firstName, const std::string& secondName,
                         const LinkOptions& options) {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  // Mixes the current time into OpenSSL's random pool before any key is generated.
  RAND_seed(&now, sizeof now);

  CLinkPair pair{std::make_unique<CKeyLink>(), std::make_unique<CKeyLink>()};
  pair.first->SetOwners(firstName, secondName);
  pair.second->SetOwners(secondName, firstName);
  if (options.crypting) {
    // The first end receives the second party's crypt public key and its own crypt private key.
    // The second end is the mirror image.
    auto [first, second] = MakeKeys(options.cryptBits, firstName, secondName);
    pair.first->SetCrypting(true, options.cryptBits, std::move(second.publicKey), std::move(first.privateKey));
    pair.second->SetCrypting(true, options.cryptBits, std::move(first.publicKey), std::move(second.privateKey));
  }
  if (options.signing) {
    // The signing keys are generated separately, so they never equal the crypt keys.
    auto [first, second] = MakeKeys(options.signBits, firstName, secondName);
    pair.first->SetSigning(true, options.signBits, std::move(first.privateKey), std::move(second.publicKey));
    pair.second->SetSigning(true, options.signBits, std::move(second.privateKey), std::move(first.publicKey));
  }
  return pair;
}

bool WriteKeyFilePair(const std::string& firstPath, const std::string& firstName,
                      const std::string& secondPath, const std::string& secondName,
                      const LinkOptions& options) {
  CLinkPair pair = CreateLinkPair(firstName, secondName, options);
  CKeyStore first, second;
  first.SetName(firstName);
  second.SetName(secondName);
  first.AddLink(std::move(pair.first));
  second.AddLink(std::move(pair.second));
  // The second file is written only after the first succeeds. If the second write fails, the first
  // file stays written.
  return first.Save(firstPath) && second.Save(secondPath);
}

}  // namespace KvSecure
