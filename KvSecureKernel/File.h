#pragma once
// A file handle for reading the key file: whole-count reads, nothing
// buffered, closed by the destructor. Paths are code page 1251 texts.

#include <cstddef>
#include <cstdint>
#include <string>

namespace KvSecure {

class CFile {
 public:
  enum class Access { Read, Write };
  enum class Creation { OpenExisting, CreateAlways };

  CFile() = default;
  ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  bool Open(const std::string& path, Access access, Creation creation);
  bool IsOpen() const { return m_fd >= 0; }
  // True only when every byte was transferred.
  bool Read(void* buffer, size_t count);
  bool Seek(uint64_t offset);
  // The file's length in bytes, or -1 when it cannot be told.
  int64_t Size() const;
  // False when the system reports an error on closing (data may be lost).
  bool Close();

 private:
  int m_fd = -1;
};

}  // namespace KvSecure
