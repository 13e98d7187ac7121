/*
 * Handlers called on the communication thread record messages, login results, disconnections and
 * thread starts under one mutex, then wake a condition variable. The test thread waits with a
 * time-out on a predicate over the same records, under the same mutex. Accessors return copies
 * taken under the lock.
 */
#pragma once
// A client whose handlers record what the communication thread hands them,
// for tests that wait on it with time-outs.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "comm/Client.h"

namespace KvTest {

class CRecordingClient : public KvComm2::CClient {
 public:
  // Shutdown runs in this destructor, before the mutex and the records that handlers write are
  // destroyed.
  ~CRecordingClient() override { Shutdown(); }

  // Asks for compression when the login is accepted, as the controller does.
  bool m_compressAfterLogin = true;
  // What OnLoginResult returns to the base class.
  bool m_takeLoginResult = true;
  // A message that makes the handler disconnect, as a controller may.
  std::string m_disconnectOn;

  bool WaitForMessage(const std::string& frame, int ms) {
    return WaitUntil(ms, [&] { return Count(m_messages, frame) > 0; });
  }
  bool WaitForMessageCount(size_t count, int ms) {
    return WaitUntil(ms, [&] { return m_messages.size() >= count; });
  }
  bool WaitForDisconnections(int count, int ms) {
    return WaitUntil(ms, [&] { return m_disconnections >= count; });
  }
  bool WaitForLoginResults(size_t count, int ms) {
    return WaitUntil(ms, [&] { return m_loginResults.size() >= count; });
  }
  bool WaitForStart(int ms) {
    return WaitUntil(ms, [&] { return m_starts > 0; });
  }
  std::vector<std::string> Messages() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
  }
  std::vector<int> LoginResults() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_loginResults;
  }
  int Disconnections() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_disconnections;
  }
  // What the handlers saw at the disconnection: the login event was already reset.
  bool LoggedInAtDisconnection() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_loggedInAtDisconnection;
  }

 protected:
  // The frame is recorded before any disconnect, so a test waiting on it still sees it. The match
  // against m_disconnectOn is exact, byte for byte.
  bool OnMessage(CMessage& message) override {
    std::vector<char> frame;
    message.CopyTo(frame);
    Record([&] { m_messages.emplace_back(frame.begin(), frame.end()); });
    if (!m_disconnectOn.empty() && std::string(frame.begin(), frame.end()) == m_disconnectOn) Disconnect();
    return true;
  }
  bool OnLoginResult(int result) override {
    Record([&] { m_loginResults.push_back(result); });
    if (result == 0 && m_compressAfterLogin) RequestCompression();
    return m_takeLoginResult;
  }
  void OnDisconnected() override {
    // Read before the lock is taken.
    const bool loggedIn = IsLoggedIn();
    Record([&] {
      ++m_disconnections;
      m_loggedInAtDisconnection = loggedIn;
    });
  }
  void OnThreadStart() override {
    Record([&] { ++m_starts; });
  }

 private:
  static size_t Count(const std::vector<std::string>& list, const std::string& item) {
    size_t n = 0;
    for (const auto& entry : list) n += entry == item ? 1 : 0;
    return n;
  }
  // Notifies after releasing the lock, so a woken waiter need not block on it.
  template <typename Change>
  void Record(Change change) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      change();
    }
    m_changed.notify_all();
  }
  // Returns the predicate's value, which is false when the time ran out.
  template <typename Ready>
  bool WaitUntil(int ms, Ready ready) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), ready);
  }

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::string> m_messages;
  std::vector<int> m_loginResults;
  int m_disconnections = 0;
  int m_starts = 0;
  bool m_loggedInAtDisconnection = false;
};

}  // namespace KvTest
