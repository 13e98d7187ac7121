/*
 * Keeps names in first-added order, ignoring repeated names.
 */
#include "catalog/NameList.h"

namespace KvMeta {

void CNameList::Add(std::string_view name) {
  if (Contains(name)) return;
  m_order.emplace_back(name);
  m_members.emplace(name);
}

}  // namespace KvMeta
