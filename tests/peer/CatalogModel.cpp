/*
 * Builds an in-memory catalog from XML through Expat callbacks and answers lookups over it. Parse
 * feeds the whole text to one parser whose Start handler tracks the path of open elements. The
 * root gives the version. Elements two levels down become markets or table entries, depending on
 * their section. Elements four levels down, inside a struct or parents element, add fields or
 * parents to the entry opened last. Every lookup is a linear scan that returns the first match, so
 * with duplicate names or numbers the earliest one read wins.
 */
#include "tests/peer/CatalogModel.h"

#include <cstdlib>
#include <expat.h>

namespace KvTest {

int CatalogTable::FieldNumber(const std::string& acronym) const {
  for (const CatalogField& field : fields)
    if (field.acronym == acronym) return field.number;
  return -1;
}

const CatalogField* CatalogTable::FieldOfNumber(int number) const {
  for (const CatalogField& field : fields)
    if (field.number == number) return &field;
  return nullptr;
}

bool CatalogTable::HasParent(const std::string& market) const {
  for (const std::string& parent : parents)
    if (parent == market) return true;
  return false;
}

const CatalogTable* CCatalogModel::Find(const std::string& name) const {
  for (const CatalogTable& table : m_tables)
    if (table.name == name) return &table;
  return nullptr;
}

const CatalogTable* CCatalogModel::FindOfMarket(const std::string& market, int kind, int type) const {
  for (const CatalogTable& table : m_tables)
    if (table.kind == kind && table.type == type && table.HasParent(market)) return &table;
  return nullptr;
}

struct CatalogModelBuilder {
  CCatalogModel model;
  std::vector<std::string> path;  // open element names from the root
  // The entry that depth-4 elements attach to. It is set only right after the push at depth 2, the
  // one place m_tables grows, so no later push can leave it dangling.
  CatalogTable* current = nullptr;

  // Expat hands UTF-8; the catalog's code page 1251 bytes were mapped into
  // the private-use plane one to one, so they map straight back.
  static std::string Bytes(const XML_Char* text) {
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0;) {
      unsigned int code = *p;
      // Example: byte 0xC0 arrives as U+E0C0, in UTF-8 EE 83 80. 0xEE gives extra 2 and, after the
      // mask, 0xE. The two continuation bytes make 0xE0C0, and the range check below turns that
      // back into byte 0xC0.
      int extra = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
      code &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
      ++p;
      for (; extra > 0 && *p != 0; --extra, ++p) code = (code << 6) | (*p & 0x3F);
      // Code points that are neither ASCII nor in the mapped range become '?'.
      out += code < 0x80 ? static_cast<char>(code) : code >= 0xE080 && code <= 0xE0FF ? static_cast<char>(code - 0xE000) : '?';
    }
    return out;
  }

  static int XMLCALL Encoding(void*, const XML_Char*, XML_Encoding* info) {
    // With convert null, each byte is one character, so this map alone defines the decoding.
    for (int i = 0; i < 256; ++i) info->map[i] = i < 0x80 ? i : 0xE000 + i;
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
  }

  static void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* self = static_cast<CatalogModelBuilder*>(data);
    const std::string tag = Bytes(name);
    auto attribute = [&](const char* wanted) -> std::string {
      for (const XML_Char** a = attributes; *a != nullptr; a += 2)
        if (Bytes(a[0]) == wanted) return Bytes(a[1]);
      return std::string();
    };
    // Counts the elements already open: 0 for the root, 2 for an entry inside a section.
    const size_t depth = self->path.size();
    if (depth == 0) self->model.m_version = attribute("ver");
    // For root/tables/X, path holds root and tables, so the section is tables.
    const std::string section = depth >= 1 && self->path.size() > 1 ? self->path[1] : std::string();
    if (depth == 2) {
      // Each new depth-2 element ends the previous entry, so children of markets or of unknown
      // sections are ignored.
      self->current = nullptr;
      if (section == "markets") {
        const std::string display = attribute("name");
        self->model.m_markets.push_back({tag, display.empty() ? tag : display});
      } else if (section == "tables" || section == "transactions") {
        CatalogTable table;
        table.name = tag;
        table.kind = section == "tables" ? 4 : 5;
        // A missing type attribute gives 0.
        table.type = std::atoi(attribute("type").c_str());
        table.addressed = attribute("addressed") == "1";
        self->model.m_tables.push_back(std::move(table));
        self->current = &self->model.m_tables.back();
      }
    } else if (depth == 4 && self->current != nullptr) {
      // A missing num attribute gives number 0, not the -1 default.
      if (self->path[3] == "struct") self->current->fields.push_back({tag, std::atoi(attribute("num").c_str())});
      if (self->path[3] == "parents") self->current->parents.push_back(tag);
    }
    // The push comes after handling, so path.size() above is the depth of the element being
    // opened.
    self->path.push_back(tag);
  }

  static void XMLCALL End(void* data, const XML_Char*) { static_cast<CatalogModelBuilder*>(data)->path.pop_back(); }
};

CCatalogModel CCatalogModel::Parse(const std::string& xml) {
  CatalogModelBuilder builder;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &builder);
  XML_SetElementHandler(parser, &CatalogModelBuilder::Start, &CatalogModelBuilder::End);
  XML_SetUnknownEncodingHandler(parser, &CatalogModelBuilder::Encoding, nullptr);
  // Passing the whole text as final lets Expat report an unclosed document as a failure.
  const bool parsed = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return parsed ? std::move(builder.model) : CCatalogModel();
}

}  // namespace KvTest
