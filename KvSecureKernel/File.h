#pragma once
// A file handle for the key file: whole-count reads and writes, nothing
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
  bool Write(const void* buffer, size_t count);
  bool Seek(uint64_t offset);
  // The file's length in bytes, or -1 when it cannot be told.
  int64_t Size() const;
  // False when the system reports an error on closing (data may be lost).
  bool Close();

  // Flushes the written bytes to the disk.
  bool Sync();

  static bool Remove(const std::string& path);
  // Moves a file over another in one step; false when it could not.
  static bool Rename(const std::string& from, const std::string& to);

 private:
  int m_fd = -1;
};

}  // namespace KvSecure
