/*
 * Reads the attributes that every catalog object shares: the id comes from the element's tag, and
 * the display name and type come from its attributes.
 */
#include "catalog/CatalogObject.h"

namespace KvMeta {

void CCatalogObject::LoadAttributes(std::string_view tag, const CAttributes& attributes) {
  m_id = tag;
  // The display name is set to the id first, so it stays the id when "name" is absent.
  m_displayName = m_id;
  LoadStringAttr(FindAttribute(attributes, "name"), m_displayName, false, m_id);
  LoadIntAttr(FindAttribute(attributes, "type"), m_type, false, m_id, 1, kMaxCatalogNumber);
}

}  // namespace KvMeta
