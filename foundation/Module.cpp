/*
 * Finds the program's directory and reads its file version through the platform layer. The two
 * 32-bit version words are split into four 16-bit parts, which are joined with dots for display.
 */
#include "foundation/Module.h"

#include "platform/NumberText.h"

namespace Win32 {
namespace {

constexpr wchar_t kSeparator = L'/';

}  // namespace

std::wstring GetModuleDirectory(HMODULE) {
  // The program is the only module on this platform, so every handle names it.
  std::wstring path = Platform::ModuleFileName();
  const size_t last = path.rfind(kSeparator);
  // A bare file name lies in the current directory.
  path.erase(last == std::wstring::npos ? 0 : last + 1);
  if (path.empty()) path = L"./";
  return path;
}

bool GetModuleFixedFileInfo(HMODULE module, VS_FIXEDFILEINFO& info) {
  const auto found = Platform::ModuleVersionInfo(module);
  if (!found) return false;
  info = *found;
  return true;
}

bool GetModuleVersion(HMODULE module, unsigned& major, unsigned& minor, unsigned& build,
                      unsigned& revision) {
  VS_FIXEDFILEINFO info;
  if (!GetModuleFixedFileInfo(module, info)) return false;
  // The high half of each word comes first, so a dwFileVersionMS of 0x00020005 gives 2.5.
  major = info.dwFileVersionMS >> 16;
  minor = info.dwFileVersionMS & 0xFFFF;
  build = info.dwFileVersionLS >> 16;
  revision = info.dwFileVersionLS & 0xFFFF;
  return true;
}

std::wstring GetModuleVersionString(HMODULE module) {
  unsigned parts[4];
  if (!GetModuleVersion(module, parts[0], parts[1], parts[2], parts[3])) return L"";
  std::wstring text;
  for (const unsigned part : parts) {
    if (!text.empty()) text += L'.';
    // The number's narrow digits are widened to wide characters one by one.
    for (const char c : Platform::FormatUInt32(part)) text += static_cast<wchar_t>(c);
  }
  return text;
}

}  // namespace Win32
