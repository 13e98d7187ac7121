#include "KvSecureKernel/LinkPair.h"

#include <openssl/rand.h>

#include "platform/SystemTime.h"

namespace KvSecure {

CLinkPair CreateLinkPair(const std::string& firstName, const std::string& secondName,
                         const LinkOptions& options) {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  RAND_seed(&now, sizeof now);

  CLinkPair pair{std::make_unique<CKeyLink>(), std::make_unique<CKeyLink>()};
  pair.first->SetOwners(firstName, secondName);
  pair.second->SetOwners(secondName, firstName);
  if (options.crypting) {
    auto firstPrivate = CRsaKey::Generate(options.cryptBits, firstName);
    auto secondPrivate = CRsaKey::Generate(options.cryptBits, secondName);
    auto firstPublic = firstPrivate->MakePublic();
    auto secondPublic = secondPrivate->MakePublic();
    pair.first->SetCrypting(true, options.cryptBits, std::move(secondPublic), std::move(firstPrivate));
    pair.second->SetCrypting(true, options.cryptBits, std::move(firstPublic), std::move(secondPrivate));
  }
  if (options.signing) {
    auto firstPrivate = CRsaKey::Generate(options.signBits, firstName);
    auto secondPrivate = CRsaKey::Generate(options.signBits, secondName);
    auto firstPublic = firstPrivate->MakePublic();
    auto secondPublic = secondPrivate->MakePublic();
    pair.first->SetSigning(true, options.signBits, std::move(firstPrivate), std::move(secondPublic));
    pair.second->SetSigning(true, options.signBits, std::move(secondPrivate), std::move(firstPublic));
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
  return first.Save(firstPath) && second.Save(secondPath);
}

}  // namespace KvSecure
