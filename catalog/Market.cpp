/*
 * Reads a market's base attributes and its optional rank, which defaults to 1000 and must lie in
 * 0..2000000000.
 */
#include "catalog/Market.h"

namespace KvMeta {

void CMarket::LoadAttributes(std::string_view tag, const CAttributes& attributes) {
  CCatalogObject::LoadAttributes(tag, attributes);
  LoadIntAttr(FindAttribute(attributes, "rank"), m_rank, false, m_id, 0, kMaxCatalogNumber);
}

}  // namespace KvMeta
