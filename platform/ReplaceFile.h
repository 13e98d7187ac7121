#pragma once
// Replacing a file so that the old one survives any failure: the new bytes go
// to a temporary beside the target, every write is checked, the temporary is
// flushed to disk and then renamed over the target in one step.

#include <string>
#include <string_view>

namespace Platform {

// `path` is a UTF-8 path; the temporary is `path + tempSuffix`. An existing
// target keeps its permission bits (files such as the settings hold secrets);
// a new one gets `newFileMode`. Returns 0, or the errno of the first failure,
// in which case the temporary is gone and the target untouched.
int ReplaceFile(const std::string& path, std::string_view bytes, const char* tempSuffix,
                unsigned newFileMode);

}  // namespace Platform
