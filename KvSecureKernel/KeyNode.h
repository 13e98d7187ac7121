#pragma once
// The links of one own key name, keyed by peer key name.

#include <map>
#include <memory>
#include <string>

#include "KvSecureKernel/KeyLink.h"

namespace KvSecure {

class CKeyNode {
 public:
  CKeyNode() = default;
  explicit CKeyNode(std::string name) : m_name(std::move(name)) {}

  // Reads a "QNOD0" record. A record with another tag reads as a node
  // without links (its 5 bytes consumed).
  bool Load(CKeyFileReader& file);
  void Save(CKeyFileWriter& file) const;

  const std::string& GetName() const { return m_name; }
  // Null when there is no link to that peer.
  const CKeyLink* FindLink(const std::string& peer) const;
  // Replaces any link to the same peer.
  void AddLink(std::unique_ptr<CKeyLink> link);
  const std::map<std::string, std::unique_ptr<CKeyLink>>& GetLinks() const { return m_links; }

 private:
  std::string m_name;
  std::map<std::string, std::unique_ptr<CKeyLink>> m_links;
};

}  // namespace KvSecure
