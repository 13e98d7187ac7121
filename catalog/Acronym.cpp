/*
 * Works out an acronym's column width and reads its catalog attributes. Load first reads the base
 * object attributes, then the acronym's own. Each value goes through the checking readers, which
 * throw on a missing mandatory value, a bad number or one out of range. An attribute that is
 * absent leaves the member's default.
 */
#include "catalog/Acronym.h"

#include <algorithm>

#include "catalog/MetaError.h"

namespace KvMeta {

int32_t CAcronym::GetViewWidth() const {
  // A nonzero given width always wins. A text acronym without "length" keeps m_length 0 and so
  // gets 0. Example: text of length 40 gives 12, and text of length 8 gives 8.
  if (m_viewWidth != 0) return m_viewWidth;
  if (m_fieldType == kFieldTypeText) return std::min(m_length, 12);
  if (m_fieldType == kFieldTypeDate) return 10;
  return 0;
}

void CAcronym::Load(std::string_view tag, const CAttributes& attributes) {
  CCatalogObject::LoadAttributes(tag, attributes);
  // Here "fieldtype" is mandatory, so an acronym element without it fails.
  LoadAttributes(attributes, true);
}

void CAcronym::LoadAttributes(const CAttributes& attributes, bool fieldTypeMandatory) {
  const auto attr = [&](const char* name) { return FindAttribute(attributes, name); };
  LoadIntAttr(attr("fieldtype"), m_fieldType, fieldTypeMandatory, m_id, 0, kMaxCatalogNumber);
  // Checked after "fieldtype" is read, so a missing "fieldtype" is reported before a stray "type".
  if (attr("type") != nullptr)
    ThrowObjectError(L"CAcronym(CField)::LoadAttributes", *this,
                     L"\"type\" attribute is not allowed here, use \"fieldtype\" instead.");
  // When "dectype" is absent, the default 3 stays, a value the attribute itself can never give.
  LoadIntAttr(attr("dectype"), m_decType, false, m_id, 0, 2);
  LoadIntAttr(attr("calctype"), m_calcType, false, m_id, 0, 1);
  LoadIntAttr(attr("visible"), m_visible, false, m_id, 0, 1);
  // The minimum is 1, so an explicit "0" fails, while an absent length keeps 0.
  LoadIntAttr(attr("length"), m_length, false, m_id, 1, kMaxCatalogNumber);
  LoadStringAttr(attr("linked"), m_linked, false, m_id);
  LoadIntAttr(attr("viewwidth"), m_viewWidth, false, m_id, 0, kMaxCatalogNumber);
  LoadStringAttr(attr("title"), m_title, false, m_id);
  LoadIntAttr(attr("sort"), m_sort, false, m_id, 0, 1);
  LoadIntAttr(attr("filter"), m_filter, false, m_id, 0, 1);
}

}  // namespace KvMeta
