/*
 * Wraps the security kernel reached through a SecurityFunctionTable. The constructor fills the
 * table for the named library, calls its initialize entry when present, opens a context on the key
 * file for the own key name, and then proves the context by encrypting a fixed probe. Encrypt and
 * Decrypt each hand their entry point and a set of texts to Run, which begins a transaction for
 * the server key name, asks the entry for both result lengths, sizes the outputs and commits into
 * them. Sign follows the same steps with one result. Every failure becomes a Win32::CException
 * whose text FormatError builds from the kernel's error state.
 */
#include "KvSecureKernel/BaseSecurity.h"

#include "foundation/Exception.h"
#include "platform/CodePage1251.h"
#include "platform/NumberText.h"

namespace {

const wchar_t kWhereConstructor[] = L"CBaseSecurity::CBaseSecurity";
const wchar_t kLoadLibraryFailed[] = L"Ошибка загрузки библиотеки безопасности";
const wchar_t kOpenContextFailed[] = L"Ошибка открытия контекста безопасности.";
const wchar_t kSelfTestFailed[] = L"Ошибка тестирования системы безопасности.";
const wchar_t kContextError[] = L"Ошибка контекста:";
const char kSelfTestData[] = "test";
const wchar_t kEncryptPrepareFailed[] =
    L"Ошибка подготовки кодирования. Проверьте имя пользователя ключа и имя сервера безопасности";

}  // namespace

// The where-texts and messages of one operation.
struct CBaseSecurity::Texts {
  const wchar_t* where;
  const wchar_t* whereCode;  // where a failure of the coding step is reported
  const wchar_t* prepareFailed;
  const wchar_t* codeFailed;
  const wchar_t* commitFailed;
};

CBaseSecurity::CBaseSecurity(const std::string& libraryName, const std::string& keyFile,
                             const std::string& ownKeyName, const std::string& serverKeyName)
    : m_libraryName(libraryName),
      m_keyFile(keyFile),
      m_ownKeyName(ownKeyName),
      m_serverKeyName(serverKeyName) {
  // Any exception from filling the table, whatever its kind, is reported with the library-load
  // text.
  try {
    m_table.reset(new SecurityFunctionTable{});
    InitSecurityFunctionTable(m_table.get(), m_libraryName);
  } catch (...) {
    throw Win32::CException(kWhereConstructor, kLoadLibraryFailed);
  }
  // A missing initialize entry is recorded as 0.
  m_initializeResult = m_table->KvSecInitialize != nullptr ? m_table->KvSecInitialize() : 0;

  if (m_table->KvSecOpenContextEx != nullptr) {
    m_context = m_table->KvSecOpenContextEx(m_keyFile.c_str(), m_ownKeyName.c_str());
  }
  // The context stays null both when the open entry is missing and when the open call fails.
  if (m_context == nullptr) {
    // The text is built before the table is reset, because FormatError reads the kernel's last
    // error through the table. After the reset it would show code 0 and no kernel text.
    const std::wstring text = FormatError(kOpenContextFailed);
    m_table.reset();
    throw Win32::CException(kWhereConstructor, text);
  }

  // The destructor does not run for a failed construction, so the context
  // is closed here before the failure leaves.
  std::vector<uint8_t> probe;
  try {
    // Encrypts the four characters of the probe (sizeof minus the trailing NUL is 5 - 1 = 4), and
    // asks for no second result.
    Encrypt(reinterpret_cast<const uint8_t*>(kSelfTestData), sizeof kSelfTestData - 1, probe,
            nullptr);
  } catch (const Win32::CException&) {
    CloseContext();
    throw;
  } catch (...) {
    CloseContext();
    throw Win32::CException(kWhereConstructor, kSelfTestFailed);
  }
  if (probe.empty()) {
    CloseContext();
    throw Win32::CException(kWhereConstructor, kSelfTestFailed);
  }
}

// After this body the members are destroyed, so m_table's deleter releases the table after the
// context is closed.
CBaseSecurity::~CBaseSecurity() { CloseContext(); }

// Can be called more than once. m_context is always nulled, so a second call makes no kernel call.
void CBaseSecurity::CloseContext() noexcept {
  if (m_context != nullptr && m_table && m_table->KvSecCloseContextEx != nullptr) {
    m_table->KvSecCloseContextEx(m_context);
  }
  m_context = nullptr;
}

void CBaseSecurity::Encrypt(const uint8_t* data, size_t length, std::vector<uint8_t>& output1,
                            std::vector<uint8_t>* output2) {
  // Built once, on the first call. Both where-texts name Encrypt, so coding and commit failures
  // report the same place.
  static const Texts kTexts{L"CBaseSecurity::Encrypt", L"CBaseSecurity::Encrypt",
                            kEncryptPrepareFailed, L"Ошибка кодирования.",
                            L"Ошибка взятия результатов кодирования."};
  Run(m_table->KvSecEncryptEx, data, length, output1, output2, kTexts);
}

void CBaseSecurity::Decrypt(const uint8_t* data, size_t length, std::vector<uint8_t>& output1,
                            std::vector<uint8_t>* output2) {
  static const Texts kTexts{L"CBaseSecurity::Decrypt", L"CBaseSecurity::Decrypt",
                            L"Ошибка подготовки декодирования.", L"Ошибка декодирования.",
                            L"Ошибка взятия результатов декодирования."};
  Run(m_table->KvSecDecryptEx, data, length, output1, output2, kTexts);
}

void CBaseSecurity::Sign(const uint8_t* data, size_t length, std::vector<uint8_t>& output1,
                         std::vector<uint8_t>* output2) {
  // Coding failures are reported under a different where-text than prepare and commit failures.
  static const Texts kTexts{L"CBaseSecurity::Sign", L"CBaseSecurity::SignEx",
                            L"Ошибка подготовки кодирования.", L"Ошибка кодирования.",
                            L"Ошибка взятия результатов кодирования."};
  (void)output2;  // signing delivers no second result
  // The entry is read here, but it is checked for null only after the transaction has begun. A
  // missing entry therefore still begins a transaction and then frees it.
  const SecurityFunctionTable::SignFn sign = m_table->KvSecSignEx;
  KvSecure::SecHandle transaction =
      m_table->KvSecBeginTransactEx(m_context, m_serverKeyName.c_str());
  if (transaction == nullptr) {
    throw Win32::CException(kTexts.where, FormatError(kTexts.prepareFailed));
  }
  uint32_t length1 = 0;
  // A length above UINT32_MAX is refused before the cast, so it is never silently truncated. A
  // reported result length of 0 also counts as a coding failure.
  if (sign == nullptr || length > UINT32_MAX ||
      !sign(transaction, data, static_cast<uint32_t>(length), &length1) || length1 == 0) {
    m_table->KvSecFreeTransactEx(transaction);
    throw Win32::CException(kTexts.whereCode, FormatError(kTexts.codeFailed));
  }
  // Stays 0, and no second buffer is passed, so the commit delivers only the first result.
  uint32_t length2 = 0;
  try {
    // If allocation throws, the transaction is freed before the exception leaves.
    output1.resize(length1);
  } catch (...) {
    m_table->KvSecFreeTransactEx(transaction);
    throw;
  }
  // output1 is not resized after the commit, so it keeps the size that the coding step reported.
  if (!m_table->KvSecCommitTransactEx(transaction, output1.data(), &length1, nullptr, &length2)) {
    m_table->KvSecFreeTransactEx(transaction);
    throw Win32::CException(kTexts.where, FormatError(kTexts.commitFailed));
  }
}

// Holds the shared path for Encrypt and Decrypt. Example: the entry reports length1 = 128 and
// length2 = 0 with output2 null. Then output1 becomes 128 bytes, the local vector is sized 0, and
// the commit gets a null second buffer.
void CBaseSecurity::Run(SecurityFunctionTable::CodeFn code, const uint8_t* data, size_t length,
                        std::vector<uint8_t>& output1, std::vector<uint8_t>* output2,
                        const Texts& texts) {
  KvSecure::SecHandle transaction =
      m_table->KvSecBeginTransactEx(m_context, m_serverKeyName.c_str());
  if (transaction == nullptr) {
    throw Win32::CException(texts.where, FormatError(texts.prepareFailed));
  }
  // Both lengths come from the coding step before any buffer exists.
  uint32_t length1 = 0, length2 = 0;
  if (code == nullptr || length > UINT32_MAX ||
      !code(transaction, data, static_cast<uint32_t>(length), &length1, &length2) || length1 == 0) {
    m_table->KvSecFreeTransactEx(transaction);
    throw Win32::CException(texts.whereCode, FormatError(texts.codeFailed));
  }
  std::vector<uint8_t> local;
  // When the caller passes no second vector, the local one takes the second result, so the resize
  // and commit below have a single path.
  std::vector<uint8_t>* second = output2 != nullptr ? output2 : &local;
  try {
    output1.resize(length1);
    second->resize(length2);  // no signature this time leaves no stale one behind
  } catch (...) {
    m_table->KvSecFreeTransactEx(transaction);
    throw;
  }
  // Without a second result no second buffer goes to the commit, which then
  // counts it as not wanted.
  uint8_t* buffer2 = length2 != 0 ? second->data() : nullptr;
  if (!m_table->KvSecCommitTransactEx(transaction, output1.data(), &length1, buffer2, &length2)) {
    m_table->KvSecFreeTransactEx(transaction);  // a refused commit may leave it open
    throw Win32::CException(texts.where, FormatError(texts.commitFailed));
  }
}

// Builds the text in code page 1251 and converts it to wide at the end. Example: message M, kernel
// text T, an empty library name and code 17 give "M\r\nT\r\n[ : 17]\r\n".
std::wstring CBaseSecurity::FormatError(const wchar_t* message) const {
  // Without a table, or without the entry, the code reads as 0.
  const int code = m_table && m_table->KvSecGetLastError ? m_table->KvSecGetLastError() : 0;
  const char* text = m_table && m_table->KvSecGetErrorText ? m_table->KvSecGetErrorText(code) : nullptr;
  std::string out = Platform::WideToCp1251(message) + "\r\n";
  if (text != nullptr) out += std::string(text) + "\r\n";
  out += "[" + m_libraryName + " : " + Platform::FormatInt32(code) + "]\r\n";
  // The extended part appears only while a context is open. A failed open in the constructor
  // therefore shows no context part.
  if (m_table && m_table->KvSecGetExtendedError != nullptr && m_context != nullptr) {
    int extendedCode = 0;
    const char* second = nullptr;
    const char* extended = m_table->KvSecGetExtendedError(m_context, &extendedCode, &second);
    if (extended != nullptr) {
      out += Platform::WideToCp1251(kContextError) + "[" + Platform::FormatInt32(extendedCode) +
             "]\r\n" + extended + "\r\n" + (second != nullptr ? second : "");
    }
  }
  return Platform::Cp1251ToWide(out);
}
