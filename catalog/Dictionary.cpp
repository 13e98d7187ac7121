/*
 * Loads dictionaries from catalog attributes, collects static entries with a duplicate check, and
 * works out which field type a linked field or acronym must hold. A static dictionary keeps its
 * entries in load order in m_entries and also keeps their ids in m_entryIds for the duplicate
 * test. A sourced dictionary stores only the names of its source table and fields, which
 * CheckSourcedDictionary later resolves.
 */
#include "catalog/Dictionary.h"

#include "catalog/Acronym.h"
#include "catalog/Catalog.h"
#include "catalog/Field.h"
#include "catalog/MetaError.h"
#include "catalog/TableDef.h"

namespace KvMeta {

void CDictionary::LoadAttributes(std::string_view tag, const CAttributes& attributes) {
  CCatalogObject::LoadAttributes(tag, attributes);
  const char* source = FindAttribute(attributes, "source");
  // Without "source" the dictionary is static, so key, value and filter attributes are not read at
  // all.
  if (source == nullptr) {
    m_static = true;
    return;
  }
  m_static = false;
  LoadStringAttr(source, m_source, true, m_id);
  LoadStringAttr(FindAttribute(attributes, "key"), m_key, true, m_id);
  LoadStringAttr(FindAttribute(attributes, "value"), m_value, true, m_id);
  const char* filterBy = FindAttribute(attributes, "filter_by");
  if (filterBy != nullptr) {
    // filter_value becomes mandatory only once filter_by is present.
    LoadStringAttr(filterBy, m_filterBy, true, m_id);
    LoadStringAttr(FindAttribute(attributes, "filter_value"), m_filterValue, true, m_id);
  }
  // Only a sourced dictionary waits for its table; a static one has nothing
  // to wait for, and an empty name would fail the catalog check.
  m_dependencies.Add(m_source);
}

void CDictionary::LoadEntryFromAttributes(const CAttributes& attributes) {
  std::string id;
  std::string name;
  LoadStringAttr(FindAttribute(attributes, "id"), id, true, m_id);
  LoadStringAttr(FindAttribute(attributes, "name"), name, true, m_id);
  int32_t number = 0;
  // For integer-id dictionaries the id is parsed only to validate it; the entry keeps the id text
  // as given.
  if (m_type == kIntegerIds && !ParseInteger(id.c_str(), number))
    ThrowObjectError(L"KvMeta::CDictionary::LoadEntryFromAttributes", *this,
                     L"Invalid id value, must be integer");
  // Ids are compared as text against every earlier entry of this dictionary.
  if (m_entryIds.count(id) != 0)
    ThrowObjectError(L"KvMeta::CDictionary::LoadEntryFromAttributes", *this,
                     L"Duplicate entry in dictionary");
  AddEntry(std::move(id), std::move(name));
}

void CDictionary::AddEntry(std::string id, std::string name) {
  // The set and the list are filled together, so they stay in step for the duplicate test.
  m_entryIds.insert(id);
  m_entries.emplace_back(std::move(id), std::move(name));
}

int32_t GetDictionaryKeyFieldType(const CDictionary& dictionary, const CCatalog& catalog) {
  // A static type-1 dictionary gives ULong and any other static type gives Text; a sourced one
  // gives the type of its key field in the source table.
  if (dictionary.IsStatic())
    return dictionary.GetType() == CDictionary::kIntegerIds ? kFieldTypeULong : kFieldTypeText;
  const auto* source = static_cast<const CTableDef*>(catalog.FindObject(dictionary.GetSource(), KindTable));
  if (source == nullptr) return -1;
  const CField* key = source->GetStructure().FindField(dictionary.GetKey());
  return key == nullptr ? -1 : key->GetFieldType();
}

}  // namespace KvMeta
