#pragma once
// A fresh temporary directory that the program takes for its own directory
// while this object lives, so the files it keeps beside itself land there and
// never in the source or build tree. Removed with everything in it at the end.

#include <filesystem>
#include <optional>
#include <string>

namespace KvTest {

class CTempModuleDirectory {
 public:
  CTempModuleDirectory();
  CTempModuleDirectory(const CTempModuleDirectory&) = delete;
  CTempModuleDirectory& operator=(const CTempModuleDirectory&) = delete;
  ~CTempModuleDirectory();

  const std::filesystem::path& Path() const { return m_path; }
  // The path of a file in the directory.
  std::filesystem::path File(const std::string& name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
  std::optional<std::wstring> m_previous;
};

}  // namespace KvTest
