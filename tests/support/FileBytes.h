#pragma once
// Whole files as byte strings, for tests that check what the program wrote
// or give it a file to read.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace KvTest {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace KvTest
