#pragma once
// The kernel's entry points: a context holds a loaded key file for one own key
// name; a transaction runs one encoding or decoding towards a peer. No
// exception leaves them: each answers true or false, a handle or null, and a
// handle is accepted only while it is alive.

#include <cstdint>

namespace KvSecure {

using SecHandle = void*;

int KvSecInitialize();
int KvSecGetLastError();
const char* KvSecGetErrorText(int code);

// Key file path and own key name in code page 1251.
SecHandle KvSecOpenContextEx(const char* keyFile, const char* ownKeyName);
bool KvSecCloseContextEx(SecHandle context);
SecHandle KvSecBeginTransactEx(SecHandle context, const char* peerKeyName);
bool KvSecEncryptEx(SecHandle transaction, const uint8_t* data, uint32_t length, uint32_t* length1,
                    uint32_t* length2);
bool KvSecDecryptEx(SecHandle transaction, const uint8_t* data, uint32_t length, uint32_t* length1,
                    uint32_t* length2);
// Delivers the results into the caller's buffers (each of exactly the
// length reported) and ends the transaction; true when both were delivered
// or the second was not wanted (buffer2 null).
bool KvSecCommitTransactEx(SecHandle transaction, uint8_t* buffer1, uint32_t* length1,
                           uint8_t* buffer2, uint32_t* length2);
bool KvSecFreeTransactEx(SecHandle transaction);
void KvSecFreeBuffer(uint8_t** buffer);

// Open, begin, encrypt (decrypt), commit and close in one call. The results
// are new buffers for KvSecFreeBuffer; result2 is null when there is none.
bool KvSecEncrypt(const char* keyFile, const char* ownKeyName, const char* peerKeyName,
                  const uint8_t* data, uint32_t length, uint8_t** result1, uint32_t* length1,
                  uint8_t** result2, uint32_t* length2);
bool KvSecDecrypt(const char* keyFile, const char* ownKeyName, const char* peerKeyName,
                  const uint8_t* data, uint32_t length, uint8_t** result1, uint32_t* length1,
                  uint8_t** result2, uint32_t* length2);

}  // namespace KvSecure
