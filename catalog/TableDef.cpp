/*
 * Loads a table's base attributes, then a required type from 1 to kMaxCatalogNumber and the
 * optional 0-or-1 addressed and disk flags.
 */
#include "catalog/TableDef.h"

namespace KvMeta {

void CTableDef::LoadAttributes(std::string_view tag, const CAttributes& attributes) {
  CCatalogObject::LoadAttributes(tag, attributes);
  LoadIntAttr(FindAttribute(attributes, "type"), m_type, true, m_id, 1, kMaxCatalogNumber);
  LoadIntAttr(FindAttribute(attributes, "addressed"), m_addressed, false, m_id, 0, 1);
  LoadIntAttr(FindAttribute(attributes, "disk"), m_disk, false, m_id, 0, 1);
}

}  // namespace KvMeta
