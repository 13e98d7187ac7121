#pragma once
// The program's own file: where it lies and which version it was built as.
// Everything links into the one program, so it is the only module there is.

#include <optional>
#include <string>

#include "platform/WinTypes.h"

namespace Platform {

// The version record of a module file, as far as this system reads it.
struct VS_FIXEDFILEINFO {
  DWORD dwFileVersionMS = 0;  // major << 16 | minor
  DWORD dwFileVersionLS = 0;  // build << 16 | revision
  DWORD dwProductVersionMS = 0;
  DWORD dwProductVersionLS = 0;
};

// The full path of the running program; a path set by SetModuleFileName
// replaces it.
std::wstring ModuleFileName();

// Makes ModuleFileName answer the given path, so that tests can put the files
// the program keeps beside itself into a directory of their own; nothing
// restores the real one. Returns the path set before.
std::optional<std::wstring> SetModuleFileName(std::optional<std::wstring> path);

// The version the program was built as. Only the program (null handle) has
// one; no other module exists to carry one.
std::optional<VS_FIXEDFILEINFO> ModuleVersionInfo(HMODULE module);

}  // namespace Platform
