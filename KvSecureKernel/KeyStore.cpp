#include "KvSecureKernel/KeyStore.h"

#include "platform/CodePage1251.h"
#include "platform/ReadOnlyFile.h"
#include "platform/ReplaceFile.h"
#include "platform/Utf8.h"

namespace KvSecure {

bool CKeyStore::Load(const std::string& path) {
  m_nodes.clear();
  // Read-only: loading a key needs no write access and takes no lock on it.
  Platform::CReadOnlyFile file(Platform::WideToUtf8(Platform::Cp1251ToWide(path)));
  const int64_t size = file.Size();
  if (size < 0 || static_cast<uint64_t>(size) > kMaxFileSize) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (file.ReadChunk(reinterpret_cast<char*>(bytes.data()), bytes.size()) != size) return false;
  return LoadBytes(std::move(bytes));
}

bool CKeyStore::LoadBytes(std::vector<uint8_t> bytes) {
  m_nodes.clear();
  m_name.clear();
  CKeyFileReader file(std::move(bytes));
  uint32_t count = 0;
  if (!ReadTag(file, "QNET0") || !ReadString(file, m_name) || !file.ReadUInt32(count) ||
      count < 1) {
    m_nodes.clear();
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    auto node = std::make_unique<CKeyNode>();
    // A node without links leaves no record, so a count larger than the
    // records that follow is how such files end: the rest are empty nodes.
    if (file.Remaining() == 0) {
      m_nodes[std::string()] = std::move(node);
      break;
    }
    if (!node->Load(file)) {
      m_nodes.clear();
      return false;
    }
    std::string name = node->GetName();
    m_nodes[std::move(name)] = std::move(node);  // a later node of the same name wins
  }
  return true;
}

std::vector<uint8_t> CKeyStore::SaveBytes() const {
  CKeyFileWriter file;
  file.WriteTag("QNET0");
  file.WriteString(m_name);
  file.WriteUInt32(static_cast<uint32_t>(m_nodes.size()));
  for (const auto& [name, node] : m_nodes) node->Save(file);
  return file.Bytes();
}

bool CKeyStore::Save(const std::string& path) const {
  // Written beside the target and moved over it, so a failed write never
  // leaves a damaged key file behind; a new key file is its owner's alone.
  const std::vector<uint8_t> bytes = SaveBytes();
  const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return Platform::ReplaceFile(Platform::WideToUtf8(Platform::Cp1251ToWide(path)), data, ".tmp",
                               0600) == 0;
}

bool CKeyStore::HasNode(const std::string& ownName) const { return m_nodes.count(ownName) != 0; }

const CKeyLink* CKeyStore::FindLink(const std::string& ownName, const std::string& peerName) const {
  const auto it = m_nodes.find(ownName);
  return it == m_nodes.end() ? nullptr : it->second->FindLink(peerName);
}

void CKeyStore::AddLink(std::unique_ptr<CKeyLink> link) {
  auto& node = m_nodes[link->GetPrivateOwner()];
  if (!node) node = std::make_unique<CKeyNode>(link->GetPrivateOwner());
  node->AddLink(std::move(link));
}

}  // namespace KvSecure
