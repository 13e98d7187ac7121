#pragma once
// Edits a catalog fixture into a faulty variant, and the failure expected of
// it.

#include <stdexcept>
#include <string>

namespace KvTest {

// The text with every occurrence of `find` replaced; a `find` that does not
// occur is a fault of the test.
inline std::string ReplaceAll(std::string text, const std::string& find, const std::string& replace) {
  size_t at = text.find(find);
  if (at == std::string::npos) throw std::logic_error("mutation does not apply: " + find);
  for (; at != std::string::npos; at = text.find(find, at + replace.size())) text.replace(at, find.size(), replace);
  return text;
}

// Every `find` in the fixture becomes `replace`; loading it fails with where
// and what.
struct Mutation {
  const char* find;
  const char* replace;
  const wchar_t* where;
  const wchar_t* what;
};

}  // namespace KvTest
