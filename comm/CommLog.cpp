/*
 * Writes a client's trace to a timestamped file. The constructor builds the name from the clock's
 * local time and opens it exclusively, trying numbered names when it is taken. Write and
 * WriteMessage take the lock and hand off to WriteLocked, which stamps each entry, appends the raw
 * bytes and optionally flushes. The destructor closes the file and deletes it when no entry was
 * written.
 */
#include "comm/CommLog.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "comm/Message.h"
#include "foundation/Module.h"
#include "platform/SystemTime.h"
#include "platform/Utf8.h"

namespace KvComm2 {
namespace {

// Logs opened within one second that can be told apart.
constexpr int kMaxNameSuffix = 999;

// Zero-padded to two digits, for day, month and time fields.
std::wstring Two(int value) {
  wchar_t text[8];
  std::swprintf(text, 8, L"%02d", value);
  return text;
}

std::wstring Four(int value) {
  wchar_t text[8];
  std::swprintf(text, 8, L"%04d", value);
  return text;
}

// The clock used when none is given.
SYSTEMTIME LocalNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now;
}

}  // namespace

CCommLog::CCommLog(const wchar_t* namePrefix, bool flush, const wchar_t* directory, Clock clock)
    : m_flush(flush), m_clock(clock ? std::move(clock) : Clock(LocalNow)) {
  // A null prefix leaves m_file null, so every write is dropped.
  if (namePrefix == nullptr) return;
  std::wstring folder = directory != nullptr ? std::wstring(directory) : Win32::GetModuleDirectory();
  // A folder "logs" becomes "logs/"; an empty folder leaves a name relative to the working
  // directory.
  if (!folder.empty() && folder.back() != L'/') folder += L'/';
  const SYSTEMTIME now = m_clock();
  const std::wstring base = folder + namePrefix + L"." + Four(now.wYear) + Two(now.wMonth) + Two(now.wDay) +
                           L"." + Two(now.wHour) + Two(now.wMinute) + Two(now.wSecond);
  // Opened exclusively: a log opened within the same second, by this program
  // or another, must never be overwritten, so a taken name gets a number.
  for (int attempt = 0; attempt <= kMaxNameSuffix; ++attempt) {
    m_path = base + (attempt == 0 ? std::wstring() : L"-" + std::to_wstring(attempt)) + L".log";
    // The "x" flag makes fopen fail with EEXIST when the file exists, so an existing log is never
    // truncated.
    m_file = std::fopen(Platform::WideToUtf8(m_path).c_str(), "w+bx");
    // The loop stops on success or on any error other than a taken name; after the bare name and
    // 999 numbered ones all fail, m_file stays null.
    if (m_file != nullptr || errno != EEXIST) break;
  }
}

CCommLog::~CCommLog() {
  if (m_file == nullptr) return;
  std::fclose(m_file);
  // m_empty is cleared only by WriteLocked, so a log that received no entry is deleted.
  if (m_empty) {
    std::error_code ignored;
    std::filesystem::remove(Platform::WideToUtf8(m_path), ignored);
  }
}

void CCommLog::Write(const std::wstring& text, const char* data, size_t length) {
  CScopedLock lock(m_lock);
  WriteLocked(text, data, length);
}

void CCommLog::WriteMessage(const std::wstring& text, const CMessage& message) {
  std::vector<char> frame;
  message.CopyTo(frame);
  // The frame is copied before the lock is taken, so the lock is held only for the write itself.
  CScopedLock lock(m_lock);
  WriteLocked(text, frame.data(), frame.size());
}

void CCommLog::WriteLocked(const std::wstring& text, const char* data, size_t length) {
  if (m_file == nullptr) return;
  const SYSTEMTIME now = m_clock();
  const std::wstring entry = L"\n\n" + Two(now.wDay) + L"." + Two(now.wMonth) + L"." + Four(now.wYear) + L" " +
                             Two(now.wHour) + L":" + Two(now.wMinute) + L":" + Two(now.wSecond) + L" " + text +
                             L" ";
  const std::string bytes = Platform::WideToUtf8(entry);
  std::fwrite(bytes.data(), 1, bytes.size(), m_file);
  // The data goes out as raw bytes, not converted like the text.
  if (data != nullptr && length > 0) std::fwrite(data, 1, length, m_file);
  m_empty = false;
  // With flush on, each entry reaches the file before the call returns.
  if (m_flush) std::fflush(m_file);
}

}  // namespace KvComm2
