#pragma once
// Where the program lies and which version it is: the settings, catalog and
// log files live in its directory, and the version is shown and saved.

#include <string>

#include "platform/ModuleFile.h"
#include "platform/WinTypes.h"

namespace Win32 {

using Platform::VS_FIXEDFILEINFO;

// The directory of the module's file (null: the program) with a trailing
// separator, so that a file name can be appended directly.
std::wstring GetModuleDirectory(HMODULE module = nullptr);

// False when the module's file has no version record.
bool GetModuleFixedFileInfo(HMODULE module, VS_FIXEDFILEINFO& info);

// The file version as "major.minor.build.revision"; empty without a version record.
std::wstring GetModuleVersionString(HMODULE module = nullptr);

bool GetModuleVersion(HMODULE module, unsigned& major, unsigned& minor, unsigned& build,
                      unsigned& revision);

}  // namespace Win32
