#include "platform/ModuleFile.h"

#include <filesystem>
#include <mutex>

#include "platform/Utf8.h"

namespace Platform {
namespace {

std::mutex g_lock;
std::optional<std::wstring> g_override;

}  // namespace

std::wstring ModuleFileName() {
  {
    std::lock_guard lock(g_lock);
    if (g_override) return *g_override;
  }
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  // Without /proc the working directory is the best guess of where the program lies.
  if (!error) return Utf8ToWide(path.string());
  // Without /proc the working directory is the best guess of where the program lies.
  const auto directory = std::filesystem::current_path(error);
  return Utf8ToWide((directory / "program").string());
}

std::optional<std::wstring> SetModuleFileName(std::optional<std::wstring> path) {
  std::lock_guard lock(g_lock);
  std::swap(g_override, path);
  return path;
}

std::optional<VS_FIXEDFILEINFO> ModuleVersionInfo(HMODULE module) {
  if (module != nullptr) return std::nullopt;
  VS_FIXEDFILEINFO info;
  info.dwFileVersionMS = (DWORD{KV_VERSION_MAJOR} << 16) | DWORD{KV_VERSION_MINOR};
  info.dwFileVersionLS = (DWORD{KV_VERSION_BUILD} << 16) | DWORD{KV_VERSION_REVISION};
  info.dwProductVersionMS = info.dwFileVersionMS;
  info.dwProductVersionLS = info.dwFileVersionLS;
  return info;
}

}  // namespace Platform
