#pragma once
// An insertion-ordered list of unique names (parents, dependencies).

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace KvMeta {

class CNameList {
 public:
  // Appends the name unless the list already holds it.
  void Add(std::string_view name);

  int GetCount() const { return static_cast<int>(m_order.size()); }
  const std::string& GetAt(int index) const { return m_order.at(static_cast<size_t>(index)); }
  bool Contains(std::string_view name) const { return m_members.find(name) != m_members.end(); }

  auto begin() const { return m_order.begin(); }
  auto end() const { return m_order.end(); }

 private:
  std::vector<std::string> m_order;
  std::set<std::string, std::less<>> m_members;
};

}  // namespace KvMeta
