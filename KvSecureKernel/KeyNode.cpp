#include "KvSecureKernel/KeyNode.h"

#include <cstring>

namespace KvSecure {

bool CKeyNode::Load(CKeyFileReader& file) {
  m_name.clear();
  m_links.clear();
  char tag[5];
  if (!file.ReadBytes(tag, 5)) return false;
  if (std::memcmp(tag, "QNOD0", 5) != 0) return true;
  uint32_t count = 0;
  if (!ReadString(file, m_name) || !file.ReadUInt32(count)) return false;
  // Each link takes bytes of the file, so a huge count ends at its end.
  for (uint32_t i = 0; i < count; ++i) {
    auto link = std::make_unique<CKeyLink>();
    if (!link->Load(file)) return false;
    AddLink(std::move(link));  // a later link to the same peer wins
  }
  return true;
}

void CKeyNode::Save(CKeyFileWriter& file) const {
  file.WriteTag("QNOD0");
  file.WriteString(m_name);
  file.WriteUInt32(static_cast<uint32_t>(m_links.size()));
  for (const auto& [peer, link] : m_links) link->Save(file);
}

const CKeyLink* CKeyNode::FindLink(const std::string& peer) const {
  const auto it = m_links.find(peer);
  return it == m_links.end() ? nullptr : it->second.get();
}

void CKeyNode::AddLink(std::unique_ptr<CKeyLink> link) {
  std::string peer = link->GetPublicOwner();
  m_links[std::move(peer)] = std::move(link);
}

}  // namespace KvSecure
