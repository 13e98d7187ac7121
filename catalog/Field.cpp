/*
 * Reads a field's own attributes over the copy of its acronym, taking the number either from "num"
 * in the file or from the caller.
 */
#include "catalog/Field.h"

namespace KvMeta {

void CField::LoadAttributes(std::string_view /*tag*/, const CAttributes& attributes) {
  LoadFieldAttributes(attributes, false);
}

void CField::LoadNumbered(const CAttributes& attributes, int32_t num) {
  m_num = num;
  LoadFieldAttributes(attributes, true);
}

void CField::LoadFieldAttributes(const CAttributes& attributes, bool numGiven) {
  // The id stays the acronym's; "name", when given, overrides the display name copied from the
  // acronym.
  LoadStringAttr(FindAttribute(attributes, "name"), m_displayName, false, m_id);
  CAcronym::LoadAttributes(attributes, false);
  if (!numGiven) LoadIntAttr(FindAttribute(attributes, "num"), m_num, true, m_id, 0, kMaxCatalogNumber);
  LoadStringAttr(FindAttribute(attributes, "base"), m_base, false, m_id);
  const char* defaultValue = FindAttribute(attributes, "default");
  if (defaultValue != nullptr) {
    // The text is kept even when empty, and m_hasDefault tells an empty default from no default.
    m_default = defaultValue;
    m_hasDefault = true;
  }
}

}  // namespace KvMeta
