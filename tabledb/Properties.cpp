/*
 * Keeps numbered values in an ordered map. Creating an id that is already present, or reading or
 * assigning a missing one, throws a Win32::CException; none of these adds a default value.
 */
#include "tabledb/Properties.h"

#include "foundation/Exception.h"

namespace KvDb2 {

void CProperties::create_Property(uint32_t id, const CValue& value) {
  if (!m_values.emplace(id, value).second)
    throw Win32::CException(L"KvDb2::CProperties::create_Property", L"Failed to create Property");
}

CValue& CProperties::Get_Property(uint32_t id) {
  auto it = m_values.find(id);
  if (it == m_values.end())
    throw Win32::CException(L"KvDb2::CProperties::Get_Property", L"Failed to get property by Id");
  return it->second;
}

const CValue& CProperties::Get_Property(uint32_t id) const {
  // Routes through the non-const overload, which only searches and returns, so the object is never
  // changed here.
  return const_cast<CProperties*>(this)->Get_Property(id);
}

void CProperties::Put_Property(uint32_t id, const CValue& value) {
  auto it = m_values.find(id);
  if (it == m_values.end())
    throw Win32::CException(L"KvDb2::CProperties::Put_Property", L"Failed to set property by Id");
  it->second = value;
}

bool CProperties::operator==(const CProperties& other) const {
  // Equal sizes, plus every right-side id found on the left, means both maps hold exactly the same
  // ids.
  if (m_values.size() != other.m_values.size()) return false;
  for (const auto& [id, value] : other.m_values) {
    if (Get_Property(id) != value) return false;
  }
  return true;
}

}  // namespace KvDb2
