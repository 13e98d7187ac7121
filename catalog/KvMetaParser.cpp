#include "catalog/KvMetaParser.h"

#include <memory>

#include "catalog/Block.h"
#include "catalog/Catalog.h"
#include "catalog/Dictionary.h"
#include "catalog/Market.h"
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

template <typename T>
std::unique_ptr<CCatalogObject> Loaded(const std::string& tag, const CAttributes& attributes) {
  auto object = std::make_unique<T>();
  object->LoadAttributes(tag, attributes);
  return object;
}

}  // namespace

CKvMetaParser::CKvMetaParser(CCatalog& catalog, bool versionRequired)
    : m_catalog(catalog), m_versionRequired(versionRequired) {}

CKvMetaParser::~CKvMetaParser() = default;

void CKvMetaParser::OnStartElement(const wchar_t* wideName, const wchar_t** wideAttributes) {
  const std::string name = Platform::WideToCp1251(wideName);
  CAttributes attributes;
  for (const wchar_t** a = wideAttributes; a[0] != nullptr && a[1] != nullptr; a += 2)
    attributes[Platform::WideToCp1251(a[0])] = Platform::WideToCp1251(a[1]);

  const size_t depth = m_elements.size();
  if (depth == 0) {
    StartRoot(name, attributes);
  } else if (depth == 2) {
    StartObject(m_elements[1], name, attributes);
  } else if (depth == 3 && m_elements[1] == "dictionaries" && name == "entry" && m_current) {
    auto& dictionary = static_cast<CDictionary&>(*m_current);
    if (!dictionary.IsStatic())
      ThrowObjectError(kWhere, dictionary, L"Found <entry> tag in non-static dictionary");
    dictionary.LoadEntryFromAttributes(attributes);
  } else if (depth == 4 && m_current != nullptr) {
    const std::string& list = m_elements[3];
    if (IsStructured(m_elements[1]) && list == "dependencies")
      m_current->GetDependencies().Add(name);
    else if (IsStructured(m_elements[1]) && list == "struct")
      StartField(name, attributes);
    else if (list == "parents")
      m_current->GetParents().Add(name);
  }
  m_elements.push_back(name);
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
  m_catalog.m_version = version;
  m_catalog.m_name.clear();
  if (const char* catalogName = FindAttribute(attributes, "name")) m_catalog.m_name = catalogName;
}

void CKvMetaParser::StartObject(const std::string& section, const std::string& tag,
                                const CAttributes& attributes) {
  m_current = nullptr;
  std::unique_ptr<CCatalogObject> object;
  if (section == "acronyms") {
    auto acronym = std::make_unique<CAcronym>();
    acronym->Load(tag, attributes);
    object = std::move(acronym);
  } else if (section == "dictionaries") {
    object = Loaded<CDictionary>(tag, attributes);
  } else if (section == "blocks") {
    object = Loaded<CBlock>(tag, attributes);
  } else if (section == "markets") {
    object = Loaded<CMarket>(tag, attributes);
  } else if (section == "tables") {
    object = Loaded<CTableDef>(tag, attributes);
  } else if (section == "transactions") {
    object = Loaded<CTransactionDef>(tag, attributes);
  } else {
    return;
  }
  CCatalogObject* added = object.get();
  m_catalog.AddObject(std::move(object));
  m_current = added;
}

void CKvMetaParser::StartField(const std::string& acronymId, const CAttributes& attributes) {
  const auto* acronym = static_cast<const CAcronym*>(m_catalog.FindObject(acronymId, KindAcronym));
  if (acronym == nullptr)
    ThrowObjectError(kWhere, *m_current, L"Acronym not found: " + Platform::Cp1251ToWide(acronymId));
  auto field = std::make_unique<CField>(*acronym);
  field->LoadAttributes(acronymId, attributes);
  static_cast<CTableDef&>(*m_current).GetStructure().AddField(std::move(field));
}

}  // namespace KvMeta
