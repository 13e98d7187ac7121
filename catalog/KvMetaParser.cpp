/*
 * Builds catalog objects from start-element events, keeping the open element names on a stack so
 * that each element's depth and ancestors decide its role. The root is checked once, and section
 * elements at depth 1 only set context. Each depth-2 element becomes a catalog object handed to
 * the catalog and remembered as m_current. Deeper elements add entries, fields, dependencies or
 * parents to that object. Fields are copies of acronyms that must already be in the catalog, so
 * acronyms must be loaded before the structures that use them.
 */
#include "catalog/KvMetaParser.h"

#include "catalog/Catalog.h"
#include "catalog/Dictionary.h"
#include "catalog/MetaError.h"
#include "catalog/TableDef.h"
#include "foundation/Exception.h"
#include "platform/CodePage1251.h"

namespace KvMeta {

namespace {

const wchar_t kWhere[] = L"CKvMetaParser::StartElement";

bool IsStructured(const std::string& section) {
  return section == "tables" || section == "transactions";
}

}  // namespace

CKvMetaParser::CKvMetaParser(CCatalog& catalog, bool versionRequired)
    : m_catalog(catalog), m_versionRequired(versionRequired) {}

CKvMetaParser::~CKvMetaParser() = default;

void CKvMetaParser::OnStartElement(const wchar_t* wideName, const wchar_t** wideAttributes) {
  const std::string name = Platform::WideToCp1251(wideName);
  CAttributes attributes;
  // Attributes arrive as a null-terminated array of name/value pairs; the loop stops at the first
  // null in either slot, and a repeated name keeps its last value.
  for (const wchar_t** a = wideAttributes; a[0] != nullptr && a[1] != nullptr; a += 2)
    attributes[Platform::WideToCp1251(a[0])] = Platform::WideToCp1251(a[1]);

  if (m_elements.empty())
    StartRoot(name, attributes);
  else
    StartInner(m_elements.size(), name, attributes);
  // The name is pushed only after it is handled, so m_elements.size() at the call is this
  // element's depth: 0 for the root and 2 for an object.
  m_elements.push_back(name);
}

void CKvMetaParser::StartInner(size_t depth, const std::string& name, const CAttributes& attributes) {
  // A depth-2 element is an object, and m_elements[1] names its section.
  if (depth == 2) {
    StartObject(m_elements[1], name, attributes);
  } else if (depth == 3 && m_elements[1] == "dictionaries" && name == "entry" && m_current) {
    // m_current is a CDictionary here because it was created for the dictionaries section.
    auto& dictionary = static_cast<CDictionary&>(*m_current);
    if (!dictionary.IsStatic())
      ThrowObjectError(kWhere, dictionary, L"Found <entry> tag in non-static dictionary");
    dictionary.LoadEntryFromAttributes(attributes);
  } else if (depth == 4 && m_current != nullptr) {
    // A depth-4 element sits inside a list element at depth 3, whose name picks the action;
    // dependencies and struct count only under tables or transactions, while parents count under
    // any section.
    const std::string& list = m_elements[3];
    if (IsStructured(m_elements[1]) && list == "dependencies") {
      m_current->GetDependencies().Add(name);
    } else if (IsStructured(m_elements[1]) && list == "struct") {
      std::unique_ptr<CField> field = NewField(name);
      // The element name is both the acronym id and the tag; CField::LoadAttributes ignores the
      // tag, so the field keeps the acronym's id.
      field->LoadAttributes(name, attributes);
      AddField(std::move(field));
    } else if (list == "parents") {
      m_current->GetParents().Add(name);
    }
  }
}

void CKvMetaParser::OnEndElement(const wchar_t* /*name*/) {
  if (!m_elements.empty()) m_elements.pop_back();
}

void CKvMetaParser::HandleCharacterData(const wchar_t* /*text*/, size_t /*length*/) {}

void CKvMetaParser::StartRoot(const std::string& name, const CAttributes& attributes) {
  if (name != "catalog")
    throw Win32::CException(kWhere, L"Invalid root element name (must be 'catalog')");
  if (!m_versionRequired) return;
  const char* version = FindAttribute(attributes, "ver");
  if (version == nullptr) throw Win32::CException(kWhere, L"Catalog version is absent");
  // The catalog name is cleared first, so a name from an earlier load does not stay when "name" is
  // absent.
  m_catalog.m_version = version;
  m_catalog.m_name.clear();
  if (const char* catalogName = FindAttribute(attributes, "name")) m_catalog.m_name = catalogName;
}

void CKvMetaParser::StartObject(const std::string& section, const std::string& tag,
                                const CAttributes& attributes) {
  // Clearing first means the children of an element whose section makes no object are ignored
  // rather than added to the previous object.
  m_current = nullptr;
  std::unique_ptr<CCatalogObject> object = CCatalog::CreateObjectForSection(section);
  if (object == nullptr) return;
  object->LoadAttributes(tag, attributes);
  // Moving the unique_ptr does not move the object, so the pointer taken here still names it
  // afterwards.
  CCatalogObject* added = object.get();
  m_catalog.AddObject(std::move(object));
  m_current = added;
}

std::unique_ptr<CField> CKvMetaParser::NewField(const std::string& acronymId) const {
  const auto* acronym = static_cast<const CAcronym*>(m_catalog.FindObject(acronymId, KindAcronym));
  // The error names the current object, which is the table whose struct lists the unknown acronym.
  if (acronym == nullptr)
    ThrowObjectError(kWhere, *m_current, L"Acronym not found: " + Platform::Cp1251ToWide(acronymId));
  return std::make_unique<CField>(*acronym);
}

void CKvMetaParser::AddField(std::unique_ptr<CField> field) {
  // Callers reach this only under the tables or transactions sections, where m_current is a
  // CTableDef.
  static_cast<CTableDef&>(*m_current).GetStructure().AddField(std::move(field));
}

}  // namespace KvMeta
