#pragma once
// The table of entry points through which the controller reaches the
// security kernel. Its slots are fixed, like the export table of a separately
// loaded library, so that such a library could fill it; optional slots may
// be empty and every caller tests them first.

#include <cstddef>
#include <cstdint>
#include <string>

#include "KvSecureKernel/SecurityKernel.h"

struct SecurityFunctionTable {
  using InitializeFn = int (*)();
  using GetLastErrorFn = int (*)();
  using GetErrorTextFn = const char* (*)(int code);
  using ConfigureFn = int (*)(const char* keyStore, const char* ownKeyName);
  using OpenContextFn = KvSecure::SecHandle (*)(const char* keyFile, const char* ownKeyName);
  using NothingFn = int (*)();
  using CloseContextFn = bool (*)(KvSecure::SecHandle context);
  using BeginTransactFn = KvSecure::SecHandle (*)(KvSecure::SecHandle context, const char* peerKeyName);
  using CodeFn = bool (*)(KvSecure::SecHandle transaction, const uint8_t* data, uint32_t length,
                          uint32_t* length1, uint32_t* length2);
  using CommitFn = bool (*)(KvSecure::SecHandle transaction, uint8_t* buffer1, uint32_t* length1,
                            uint8_t* buffer2, uint32_t* length2);
  using FreeTransactFn = bool (*)(KvSecure::SecHandle transaction);
  using SignFn = bool (*)(KvSecure::SecHandle transaction, const uint8_t* data, uint32_t length,
                          uint32_t* length1);
  using GetExtendedErrorFn = const char* (*)(KvSecure::SecHandle context, int* code,
                                             const char** secondText);
  using FreeBufferFn = void (*)(uint8_t** buffer);

  void* moduleHandle;                         // 0: nothing loaded
  void* reserved1;                            // 1
  InitializeFn KvSecInitialize;               // 2
  GetLastErrorFn KvSecGetLastError;           // 3
  GetErrorTextFn KvSecGetErrorText;           // 4
  ConfigureFn KvSecConfigure;                 // 5, optional
  OpenContextFn KvSecOpenContextEx;           // 6
  NothingFn unnamed7;                         // 7
  NothingFn unnamed8;                         // 8
  CloseContextFn KvSecCloseContextEx;         // 9
  BeginTransactFn KvSecBeginTransactEx;       // 10
  CodeFn KvSecEncryptEx;                      // 11
  CodeFn KvSecDecryptEx;                      // 12
  CommitFn KvSecCommitTransactEx;             // 13
  FreeTransactFn KvSecFreeTransactEx;         // 14
  void* reserved15;                           // 15
  SignFn KvSecSignEx;                         // 16, optional
  void* reserved17[13];                       // 17 to 29
  GetExtendedErrorFn KvSecGetExtendedError;   // 30, optional
  void* reserved31[9];                        // 31 to 39
  FreeBufferFn KvSecFreeBuffer;               // 40
  void* reserved41[5];                        // 41 to 45
};

static_assert(offsetof(SecurityFunctionTable, KvSecOpenContextEx) == 6 * sizeof(void*));
static_assert(offsetof(SecurityFunctionTable, KvSecSignEx) == 16 * sizeof(void*));
static_assert(offsetof(SecurityFunctionTable, KvSecGetExtendedError) == 30 * sizeof(void*));
static_assert(offsetof(SecurityFunctionTable, KvSecFreeBuffer) == 40 * sizeof(void*));
static_assert(sizeof(SecurityFunctionTable) == 46 * sizeof(void*));

// Fills the table with the kernel's own entry points; no library is loaded
// and the name is not used.
void InitSecurityFunctionTable(SecurityFunctionTable* table, const std::string& libraryName);

// Releases a loaded library (none with this kernel); deletes the table when
// bit 0 of the flags is set.
void ReleaseSecurityFunctionTable(SecurityFunctionTable* table, unsigned flags);
