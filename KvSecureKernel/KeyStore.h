#pragma once
// The user's key file in memory: for each own key name, its links to peers.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KvSecureKernel/KeyNode.h"

namespace KvSecure {

class CKeyStore {
 public:
  // The largest key file read; real ones hold a few kilobytes per link.
  static constexpr size_t kMaxFileSize = 16u << 20;

  CKeyStore() = default;
  CKeyStore(const CKeyStore&) = delete;
  CKeyStore& operator=(const CKeyStore&) = delete;

  // Empties the store and reads the file (path in code page 1251); true only
  // when the whole file was read.
  bool Load(const std::string& path);
  bool LoadBytes(std::vector<uint8_t> bytes);
  // Writes the store in the same format (links as version 1); false when the
  // file cannot be written completely.
  bool Save(const std::string& path) const;
  std::vector<uint8_t> SaveBytes() const;

  bool HasNode(const std::string& ownName) const;
  // Null when the node or its link to the peer is missing.
  const CKeyLink* FindLink(const std::string& ownName, const std::string& peerName) const;
  // Adds the link under the node of its private owner (made when missing).
  void AddLink(std::unique_ptr<CKeyLink> link);

  const std::string& GetName() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  const std::map<std::string, std::unique_ptr<CKeyNode>>& GetNodes() const { return m_nodes; }

 private:
  std::string m_name;
  std::map<std::string, std::unique_ptr<CKeyNode>> m_nodes;
};

}  // namespace KvSecure
