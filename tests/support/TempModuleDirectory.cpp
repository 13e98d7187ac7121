/*
 * Creates a unique temporary directory and points the module file name inside it; the destructor
 * puts back the previous name, then removes the directory tree.
 */
#include "tests/support/TempModuleDirectory.h"

#include <stdlib.h>

#include <stdexcept>

#include "platform/ModuleFile.h"
#include "platform/Utf8.h"

namespace KvTest {

CTempModuleDirectory::CTempModuleDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kv-test-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX in place, so the pattern then holds the created path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
  m_previous = Platform::SetModuleFileName(Platform::Utf8ToWide((m_path / "kv-program").string()));
}

CTempModuleDirectory::~CTempModuleDirectory() {
  Platform::SetModuleFileName(m_previous);
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(m_path, ignored);
}

}  // namespace KvTest
