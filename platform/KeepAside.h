#pragma once
// Moving a file the program could not read out of the way before it writes a
// new one, so that what the user had is never lost.

#include <string>

namespace Platform {

// Renames whatever stands at `path` (a file, or a directory in a file's
// place) to `path + ".bad"`, or `path + ".bad.1"`, `".bad.2"`, ... when that
// is taken: an earlier kept copy is never overwritten. Returns 0 and sets
// `keptAs`; ENOENT when nothing stands at `path`; otherwise the errno of the
// failure, with the file left where it was.
int KeepAside(const std::string& path, std::string& keptAs);

}  // namespace Platform
