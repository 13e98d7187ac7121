/*
 * Loads acronyms and tables into a catalog that already holds objects, skipping every other
 * section and every element below an object except its structure fields. A table listed in
 * kExtendedTables first receives copies of every field of the table it extends, if that table is
 * already loaded. It then numbers its own fields by position instead of reading "num".
 */
#include "catalog/KvMetaResourceParser.h"

#include <string_view>

#include "catalog/Catalog.h"
#include "catalog/TableDef.h"

namespace KvMeta {

namespace {

struct CExtendedTable {
  std::string_view id;
  const char* extends;
};

// Each row pairs a table id with the table whose fields it starts with.
const CExtendedTable kExtendedTables[] = {
    {"FUTURES_CALCOPTION", "QUOTES_PSFU"},
    {"OPTION_CALCOPTION", "QUOTES_PSOP"},
    {"PORTFOLIO_CALCOPTION", "PORTFOLIO_PSFU"},
};

const char* ExtendedTableOf(std::string_view id) {
  for (const auto& table : kExtendedTables)
    if (table.id == id) return table.extends;
  return nullptr;
}

}  // namespace

CKvMetaResourceParser::CKvMetaResourceParser(CCatalog& catalog) : CKvMetaParser(catalog, false) {}

CKvMetaResourceParser::~CKvMetaResourceParser() = default;

void CKvMetaResourceParser::StartInner(size_t depth, const std::string& name, const CAttributes& attributes) {
  if (depth == 2) {
    // Clearing first makes the objects of every other section, and their children, be skipped.
    m_current = nullptr;
    if (m_elements[1] == "acronyms") StartObject(m_elements[1], name, attributes);
    if (m_elements[1] == "tables") StartTable(name, attributes);
  } else if (depth == 4 && m_current != nullptr && m_elements[1] == "tables" && m_elements[3] == "struct") {
    std::unique_ptr<CField> field = NewField(name);
    if (m_numbersFields)
      field->LoadNumbered(attributes, static_cast<const CTableDef&>(*m_current).GetStructure().GetFieldCount());
    else
      field->LoadAttributes(name, attributes);
    AddField(std::move(field));
  }
}

void CKvMetaResourceParser::StartTable(const std::string& tag, const CAttributes& attributes) {
  StartObject("tables", tag, attributes);
  const char* extended = ExtendedTableOf(tag);
  m_numbersFields = extended != nullptr;
  if (extended == nullptr) return;
  const auto* base = static_cast<const CTableDef*>(m_catalog.FindObject(extended, KindTable));
  // A missing base leaves the table empty, but its own fields are still numbered from 0.
  if (base == nullptr) return;
  const CStructure& structure = base->GetStructure();
  for (int i = 0; i < structure.GetFieldCount(); ++i)
    AddField(std::make_unique<CField>(structure.GetField(i)));
}

}  // namespace KvMeta
