#pragma once
// Takes from the calling thread, while this object lives, the privilege to
// read and write files whatever their permission bits say. Tests run as root
// in CI containers, and a file with mode 000 is unreadable only without it.
// Nothing changes for a thread that does not hold the privilege.

namespace KvTest {

class CNoAccessOverride {
 public:
  CNoAccessOverride();
  CNoAccessOverride(const CNoAccessOverride&) = delete;
  CNoAccessOverride& operator=(const CNoAccessOverride&) = delete;
  ~CNoAccessOverride();

 private:
  unsigned m_effective[2] = {};
  bool m_changed = false;
};

}  // namespace KvTest
