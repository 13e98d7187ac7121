/*
 * Fills the controller's entry-point table with the kernel's own functions and releases it again.
 * Zeroing first leaves every slot not assigned here null, the optional ones among them, which
 * callers test before use.
 */
#include "KvSecureKernel/SecurityFunctionTable.h"

#include <cstring>
#include <memory>

namespace {

// Fills the two unnamed slots; it does nothing and returns 0.
int DoNothing() { return 0; }

}  // namespace

void InitSecurityFunctionTable(SecurityFunctionTable* table, const std::string&) {
  if (table == nullptr) return;
  std::memset(static_cast<void*>(table), 0, sizeof *table);
  table->KvSecInitialize = KvSecure::KvSecInitialize;
  table->KvSecGetLastError = KvSecure::KvSecGetLastError;
  table->KvSecGetErrorText = KvSecure::KvSecGetErrorText;
  table->KvSecOpenContextEx = KvSecure::KvSecOpenContextEx;
  table->unnamed7 = DoNothing;
  table->unnamed8 = DoNothing;
  table->KvSecCloseContextEx = KvSecure::KvSecCloseContextEx;
  table->KvSecBeginTransactEx = KvSecure::KvSecBeginTransactEx;
  table->KvSecEncryptEx = KvSecure::KvSecEncryptEx;
  table->KvSecDecryptEx = KvSecure::KvSecDecryptEx;
  table->KvSecCommitTransactEx = KvSecure::KvSecCommitTransactEx;
  table->KvSecFreeTransactEx = KvSecure::KvSecFreeTransactEx;
  table->KvSecFreeBuffer = KvSecure::KvSecFreeBuffer;
}

void ReleaseSecurityFunctionTable(SecurityFunctionTable* table, unsigned flags) {
  if (table == nullptr) return;
  // The kernel is built in: a module handle is never set, so there is no
  // library to unload here.
  table->moduleHandle = nullptr;
  // Bit 0 hands the table to a unique_ptr that deletes it at the end of this statement, so such a
  // table must have been made with new.
  if ((flags & 1u) != 0) std::unique_ptr<SecurityFunctionTable> owner(table);
}
