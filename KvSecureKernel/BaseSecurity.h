#pragma once
// The controller's one door to the security kernel: opens a context on the
// user's key file for the own key name, proves it with a self-test, then
// encrypts outgoing and decrypts incoming message bodies for the server's key
// name. Every failure is a Win32::CException with a text for the user.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KvSecureKernel/SecurityFunctionTable.h"

class CBaseSecurity {
 public:
  // All four texts in code page 1251. The library name comes from the caller
  // (the controller passes an empty one); the kernel is built in.
  CBaseSecurity(const std::string& libraryName, const std::string& keyFile,
                const std::string& ownKeyName, const std::string& serverKeyName);
  virtual ~CBaseSecurity();
  CBaseSecurity(const CBaseSecurity&) = delete;
  CBaseSecurity& operator=(const CBaseSecurity&) = delete;

  // output1 := the encoded block; output2, when given and the link signs :=
  // the signature as hex text with its NUL.
  void Encrypt(const uint8_t* data, size_t length, std::vector<uint8_t>& output1,
               std::vector<uint8_t>* output2);
  // output1 := the decoded body; output2, when given := the peer's signature text.
  void Decrypt(const uint8_t* data, size_t length, std::vector<uint8_t>& output1,
               std::vector<uint8_t>* output2);
  // Signing through the optional entry; this kernel leaves it empty, so it fails.
  void Sign(const uint8_t* data, size_t length, std::vector<uint8_t>& output1,
            std::vector<uint8_t>* output2);

  // The message followed by the kernel's error code and text and the library
  // name, as the user sees it.
  std::wstring FormatError(const wchar_t* message) const;

 private:
  struct TableRelease {
    void operator()(SecurityFunctionTable* table) const { ReleaseSecurityFunctionTable(table, 1); }
  };
  struct Texts;

  void Run(SecurityFunctionTable::CodeFn code, const uint8_t* data, size_t length,
           std::vector<uint8_t>& output1, std::vector<uint8_t>* output2, const Texts& texts);
  void CloseContext() noexcept;

  std::string m_libraryName;
  std::string m_keyFile;
  std::string m_ownKeyName;
  std::string m_serverKeyName;
  std::unique_ptr<SecurityFunctionTable, TableRelease> m_table;
  KvSecure::SecHandle m_context = nullptr;
  int32_t m_initializeResult = 0;
};
