/*
 * The kernel's exported entry points, working on opaque handles. A context holds a loaded key
 * store and the own key name; a transaction names a peer, runs one EncodeMessage or DecodeMessage
 * through RunTransaction, keeps the results, and hands them out in KvSecCommitTransactEx, which
 * also ends it. The order is open context, begin transaction, encrypt or decrypt, commit or free,
 * close context; KvSecEncrypt and KvSecDecrypt run that sequence once. Handles live in
 * CHandleRegistry and are looked up there under its mutex on each call, and every entry point
 * answers failures, exceptions included, with false or null.
 */
#include "KvSecureKernel/SecurityKernel.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "KvSecureKernel/KeyStore.h"
#include "KvSecureKernel/MessageBlock.h"
#include "platform/MessageBox.h"

namespace KvSecure {
namespace {

struct SecContext {
  // The tag is checked on each lookup as a second guard beside the registry.
  char tag[4] = {'S', 'C', 'T', 'X'};
  std::unique_ptr<CKeyStore> keyStore;
  std::string ownKeyName;
  // Set by the registry from a counter that only grows, so no two contexts share one.
  uint64_t serial = 0;
};

struct SecTransaction {
  char tag[4] = {'S', 'T', 'E', '0'};
  SecContext* context = nullptr;
  // Copied from the context when the transaction begins; a mismatch later means that context was
  // closed.
  uint64_t contextSerial = 0;
  std::string peerKeyName;
  // 0 until one encoding or decoding succeeds, then 1; after that the transaction can only be
  // committed or freed.
  uint32_t done = 0;
  std::vector<uint8_t> result1;
  std::vector<uint8_t> result2;  // empty: none
};

const wchar_t kCaption[] = L"KvSecure";
const char kErrorText[] = "not implemented";

// Live handles. A stale or foreign pointer is never read: it is looked up
// here first. Contexts carry a serial so that a transaction outliving its
// context is refused even when a new context takes the same address.
class CHandleRegistry {
 public:
  // Never destroyed: owners that are globals close their contexts while the
  // program ends, after function-local statics made later are gone.
  static CHandleRegistry& Instance() {
    static CHandleRegistry* const registry = new CHandleRegistry;
    return *registry;
  }

  SecContext* AddContext(std::unique_ptr<SecContext> context) {
    std::lock_guard lock(m_mutex);
    // The first context gets serial 1, and each later one a larger number.
    context->serial = ++m_nextSerial;
    SecContext* raw = context.get();
    m_contexts[raw] = std::move(context);
    return raw;
  }
  SecTransaction* AddTransaction(std::unique_ptr<SecTransaction> transaction) {
    std::lock_guard lock(m_mutex);
    SecTransaction* raw = transaction.get();
    m_transactions[raw] = std::move(transaction);
    return raw;
  }
  SecContext* FindContext(SecHandle handle) {
    std::lock_guard lock(m_mutex);
    return FindContextLocked(handle);
  }
  SecTransaction* FindTransaction(SecHandle handle) {
    std::lock_guard lock(m_mutex);
    const auto it = m_transactions.find(handle);
    if (it == m_transactions.end()) return nullptr;
    SecTransaction* transaction = it->second.get();
    SecContext* context = FindContextLocked(transaction->context);
    // Example: a context at address X with serial 3 is closed and a new one at X gets serial 5; a
    // transaction that recorded 3 is now refused.
    if (context == nullptr || context->serial != transaction->contextSerial) return nullptr;
    return transaction;
  }
  // Removing hands the record back so that it is destroyed outside the lock.
  std::unique_ptr<SecContext> RemoveContext(SecHandle handle) {
    std::lock_guard lock(m_mutex);
    return Take(m_contexts, handle);
  }
  std::unique_ptr<SecTransaction> RemoveTransaction(SecHandle handle) {
    std::lock_guard lock(m_mutex);
    return Take(m_transactions, handle);
  }

 private:
  SecContext* FindContextLocked(const void* handle) {
    const auto it = m_contexts.find(handle);
    if (it == m_contexts.end()) return nullptr;
    SecContext* context = it->second.get();
    // A record without a key store is treated as no context.
    if (std::memcmp(context->tag, "SCTX", 4) != 0 || !context->keyStore) return nullptr;
    return context;
  }
  template <typename T>
  static std::unique_ptr<T> Take(std::map<const void*, std::unique_ptr<T>>& map, SecHandle handle) {
    const auto it = map.find(handle);
    if (it == map.end()) return nullptr;
    std::unique_ptr<T> record = std::move(it->second);
    // The record is moved out before the entry is erased, so it outlives the erase.
    map.erase(it);
    return record;
  }

  std::mutex m_mutex;
  uint64_t m_nextSerial = 0;
  std::map<const void*, std::unique_ptr<SecContext>> m_contexts;
  std::map<const void*, std::unique_ptr<SecTransaction>> m_transactions;
};

void ReportInternalError(const wchar_t* text) {
  try {
    MessageBoxW(nullptr, text, kCaption, 0);
  } catch (...) {
    // The entry points never throw, not even when the box cannot be shown.
  }
}

using Coder = bool (*)(const CKeyLink&, const uint8_t*, size_t, std::vector<uint8_t>&,
                       std::vector<uint8_t>*);

bool Encode(const CKeyLink& link, const uint8_t* data, size_t length, std::vector<uint8_t>& r1,
            std::vector<uint8_t>* r2) {
  return EncodeMessage(link, data, length, r1, r2);
}

bool Decode(const CKeyLink& link, const uint8_t* data, size_t length, std::vector<uint8_t>& r1,
            std::vector<uint8_t>* r2) {
  return DecodeMessage(link, reinterpret_cast<const char*>(data), length, r1, r2);
}

bool RunTransaction(SecHandle handle, const uint8_t* data, uint32_t length, uint32_t* length1,
                    uint32_t* length2, Coder coder, const wchar_t* internalError) {
  try {
    SecTransaction* transaction = CHandleRegistry::Instance().FindTransaction(handle);
    if (transaction == nullptr || data == nullptr || length < 1 || length1 == nullptr ||
        length2 == nullptr) {
      return false;
    }
    // A second encode or decode on the same transaction is refused, so the results are never
    // overwritten.
    if (transaction->done != 0) return false;  // one encoding or decoding per transaction
    // The link is looked up again by name on each run; a link that has gone fails here.
    const CKeyLink* link = transaction->context->keyStore->FindLink(
        transaction->context->ownKeyName, transaction->peerKeyName);
    if (link == nullptr) return false;
    std::vector<uint8_t> result1, result2;
    if (!coder(*link, data, length, result1, &result2)) return false;
    // Lengths are reported as uint32_t, so results too large for that type are refused.
    if (result1.size() > UINT32_MAX || result2.size() > UINT32_MAX) return false;
    transaction->result1 = std::move(result1);
    transaction->result2 = std::move(result2);
    *length1 = static_cast<uint32_t>(transaction->result1.size());
    *length2 = static_cast<uint32_t>(transaction->result2.size());
    transaction->done = 1;
    return true;
  } catch (...) {
    ReportInternalError(internalError);
    return false;
  }
}

bool RunOnce(const char* keyFile, const char* ownKeyName, const char* peerKeyName,
             const uint8_t* data, uint32_t length, uint8_t** result1, uint32_t* length1,
             uint8_t** result2, uint32_t* length2, bool encrypt) {
  // The outputs are cleared first, so every failure leaves null pointers and zero lengths.
  if (result1 != nullptr) *result1 = nullptr;
  if (result2 != nullptr) *result2 = nullptr;
  if (length1 != nullptr) *length1 = 0;
  if (length2 != nullptr) *length2 = 0;
  if (result1 == nullptr || length1 == nullptr || result2 == nullptr || length2 == nullptr) {
    return false;
  }
  SecHandle context = KvSecOpenContextEx(keyFile, ownKeyName);
  if (context == nullptr) return false;
  bool ok = false;
  SecHandle transaction = KvSecBeginTransactEx(context, peerKeyName);
  if (transaction != nullptr) {
    uint32_t size1 = 0, size2 = 0;
    const bool coded = encrypt ? KvSecEncryptEx(transaction, data, length, &size1, &size2)
                               : KvSecDecryptEx(transaction, data, length, &size1, &size2);
    if (coded) {
      try {
        std::unique_ptr<uint8_t[]> buffer1 = std::make_unique<uint8_t[]>(size1);
        // With no signature text, buffer2 stays null, which the commit counts as the signature not
        // being wanted.
        std::unique_ptr<uint8_t[]> buffer2 = size2 != 0 ? std::make_unique<uint8_t[]>(size2) : nullptr;
        // The commit ends the transaction whether it succeeds or not; on failure both buffers are
        // freed when they leave scope.
        ok = KvSecCommitTransactEx(transaction, buffer1.get(), &size1, buffer2.get(), &size2);
        if (ok) {
          *result1 = buffer1.release();
          *length1 = size1;
          *result2 = buffer2.release();
          *length2 = size2;
        }
      } catch (...) {
        // An allocation failure means the commit never ran, so the transaction is freed here.
        KvSecFreeTransactEx(transaction);
      }
    } else {
      KvSecFreeTransactEx(transaction);
    }
  }
  // Closing the context removes it from the registry and destroys its key store.
  KvSecCloseContextEx(context);
  return ok;
}

}  // namespace

// Fixed answers: initialising always succeeds, the last error is always 0 and every code has the
// same text.
int KvSecInitialize() { return 1; }

int KvSecGetLastError() { return 0; }

const char* KvSecGetErrorText(int) { return kErrorText; }

SecHandle KvSecOpenContextEx(const char* keyFile, const char* ownKeyName) {
  if (keyFile == nullptr || ownKeyName == nullptr) return nullptr;
  try {
    auto store = std::make_unique<CKeyStore>();
    // The context opens only if the key file loads and names the own key.
    if (!store->Load(keyFile) || !store->HasNode(ownKeyName)) return nullptr;
    auto context = std::make_unique<SecContext>();
    context->keyStore = std::move(store);
    context->ownKeyName = ownKeyName;
    return CHandleRegistry::Instance().AddContext(std::move(context));
  } catch (...) {
    return nullptr;
  }
}

bool KvSecCloseContextEx(SecHandle context) {
  try {
    // The lookup checks the tag and the key store before removal; the removed record is destroyed
    // once the returned pointer is dropped, outside the registry's lock.
    if (CHandleRegistry::Instance().FindContext(context) == nullptr) return false;
    return CHandleRegistry::Instance().RemoveContext(context) != nullptr;
  } catch (...) {
    return false;
  }
}

SecHandle KvSecBeginTransactEx(SecHandle handle, const char* peerKeyName) {
  if (peerKeyName == nullptr) return nullptr;
  try {
    SecContext* context = CHandleRegistry::Instance().FindContext(handle);
    // The link is checked at the start, so a transaction exists only for a peer the key store
    // knows.
    if (context == nullptr || context->keyStore->FindLink(context->ownKeyName, peerKeyName) == nullptr) {
      return nullptr;
    }
    auto transaction = std::make_unique<SecTransaction>();
    transaction->context = context;
    transaction->contextSerial = context->serial;
    transaction->peerKeyName = peerKeyName;
    return CHandleRegistry::Instance().AddTransaction(std::move(transaction));
  } catch (...) {
    return nullptr;
  }
}

bool KvSecEncryptEx(SecHandle transaction, const uint8_t* data, uint32_t length, uint32_t* length1,
                    uint32_t* length2) {
  return RunTransaction(transaction, data, length, length1, length2, Encode,
                        L"KvSecEncryptEx internal error");
}

bool KvSecDecryptEx(SecHandle transaction, const uint8_t* data, uint32_t length, uint32_t* length1,
                    uint32_t* length2) {
  return RunTransaction(transaction, data, length, length1, length2, Decode,
                        L"KvSecDecryptEx internal error");
}

bool KvSecCommitTransactEx(SecHandle handle, uint8_t* buffer1, uint32_t* length1, uint8_t* buffer2,
                           uint32_t* length2) {
  try {
    SecTransaction* transaction = CHandleRegistry::Instance().FindTransaction(handle);
    if (transaction == nullptr || buffer1 == nullptr || length1 == nullptr) return false;
    // Too small a buffer leaves the transaction open for a second try.
    if (*length1 < transaction->result1.size()) return false;
    int delivered = 0;
    if (transaction->done != 0) {
      // Only a buffer of exactly the result's size receives result1; a larger one receives
      // nothing, though the transaction still ends below.
      if (*length1 == transaction->result1.size()) {
        std::memcpy(buffer1, transaction->result1.data(), transaction->result1.size());
        ++delivered;
      }
      // Success needs two deliveries: result1, and result2 either copied into an exact-size buffer
      // or declined with a null buffer2. With a 1024-bit signing key result2 is 257 bytes, so a
      // non-null buffer2 with *length2 of 256 gives one delivery and false.
      const bool hasResult2 = !transaction->result2.empty();
      if (hasResult2 && buffer2 != nullptr && length2 != nullptr &&
          *length2 == transaction->result2.size()) {
        std::memcpy(buffer2, transaction->result2.data(), transaction->result2.size());
        ++delivered;
      } else if (buffer2 == nullptr) {
        ++delivered;  // no second buffer: the signature is not wanted
      }
    }
    // Once the size check has passed, the transaction ends whatever was delivered, including when
    // it was never encoded.
    CHandleRegistry::Instance().RemoveTransaction(handle);
    return delivered == 2;
  } catch (...) {
    ReportInternalError(L"KvSecCommitTransactEx internal error");
    return false;
  }
}

bool KvSecFreeTransactEx(SecHandle transaction) {
  try {
    if (CHandleRegistry::Instance().FindTransaction(transaction) == nullptr) return false;
    // A transaction whose context was closed is not found here, so it cannot be freed through this
    // call.
    return CHandleRegistry::Instance().RemoveTransaction(transaction) != nullptr;
  } catch (...) {
    return false;
  }
}

void KvSecFreeBuffer(uint8_t** buffer) {
  if (buffer == nullptr || *buffer == nullptr) return;
  // Buffers handed out by RunOnce are new[] arrays and are released as such; the caller's pointer
  // is set to null, so a second call does nothing.
  std::unique_ptr<uint8_t[]> owner(*buffer);
  *buffer = nullptr;
}

bool KvSecEncrypt(const char* keyFile, const char* ownKeyName, const char* peerKeyName,
                  const uint8_t* data, uint32_t length, uint8_t** result1, uint32_t* length1,
                  uint8_t** result2, uint32_t* length2) {
  // Opens a context on the key file, runs one transaction and closes the context again; the caller
  // releases both results with KvSecFreeBuffer.
  return RunOnce(keyFile, ownKeyName, peerKeyName, data, length, result1, length1, result2,
                 length2, true);
}

bool KvSecDecrypt(const char* keyFile, const char* ownKeyName, const char* peerKeyName,
                  const uint8_t* data, uint32_t length, uint8_t** result1, uint32_t* length1,
                  uint8_t** result2, uint32_t* length2) {
  return RunOnce(keyFile, ownKeyName, peerKeyName, data, length, result1, length1, result2,
                 length2, false);
}

}  // namespace KvSecure
