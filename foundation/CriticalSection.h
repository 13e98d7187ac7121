#pragma once
// The lock that guards what the engine and interface threads share, and its
// scoped guard.

#include <mutex>

class CCriticalSection {
 public:
  CCriticalSection() = default;
  CCriticalSection(const CCriticalSection&) = delete;
  CCriticalSection& operator=(const CCriticalSection&) = delete;

  // Re-entrant: the thread that holds it may enter again and must leave as
  // often as it entered.
  void Enter() { m_mutex.lock(); }
  void Leave() { m_mutex.unlock(); }

 private:
  std::recursive_mutex m_mutex;
};

class CScopedLock {
 public:
  explicit CScopedLock(CCriticalSection& section) : m_section(&section) { m_section->Enter(); }
  CScopedLock(const CScopedLock&) = delete;
  CScopedLock& operator=(const CScopedLock&) = delete;
  ~CScopedLock() { Unlock(); }

  // Leaves early; the destructor then leaves nothing.
  void Unlock() {
    if (!m_held) return;
    m_held = false;
    m_section->Leave();
  }

 private:
  CCriticalSection* m_section;
  bool m_held = true;
};
