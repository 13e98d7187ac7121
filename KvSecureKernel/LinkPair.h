#pragma once
// Making the keys of two parties that talk to each other: each side gets
// fresh private keys and the other side's public keys. The tests and the
// loopback server use it to hold real key files.

#include <memory>
#include <string>

#include "KvSecureKernel/KeyLink.h"
#include "KvSecureKernel/KeyStore.h"

namespace KvSecure {

struct LinkOptions {
  bool crypting = true;
  unsigned cryptBits = 1024;
  bool signing = true;
  unsigned signBits = 1024;
};

struct CLinkPair {
  std::unique_ptr<CKeyLink> first;   // first name's link to the second
  std::unique_ptr<CKeyLink> second;  // second name's link to the first
};

// Throws SecureException when a key cannot be generated.
CLinkPair CreateLinkPair(const std::string& firstName, const std::string& secondName,
                         const LinkOptions& options);

// Writes two key files (paths in code page 1251), each holding its side's
// link; false when a file cannot be written. Throws as CreateLinkPair.
bool WriteKeyFilePair(const std::string& firstPath, const std::string& firstName,
                      const std::string& secondPath, const std::string& secondName,
                      const LinkOptions& options);

}  // namespace KvSecure
