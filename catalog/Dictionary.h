#pragma once
// A dictionary turns codes into texts: either its entries are listed in the
// catalog (static), or they come from the rows of a source table.

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "catalog/CatalogObject.h"

namespace KvMeta {

class CCatalog;

class CDictionary : public CCatalogObject {
 public:
  // The type of a dictionary whose entry ids are integers, which is the default.
  static constexpr int32_t kIntegerIds = 1;

  CDictionary() : CCatalogObject(kIntegerIds) {}
  ObjectKind GetKind() const override { return KindDictionary; }

  bool IsStatic() const { return m_static; }
  const std::string& GetSource() const { return m_source; }
  const std::string& GetKey() const { return m_key; }
  const std::string& GetValue() const { return m_value; }
  const std::string& GetFilterBy() const { return m_filterBy; }
  const std::string& GetFilterValue() const { return m_filterValue; }
  bool HasFilter() const { return !m_filterBy.empty(); }

  int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
  const std::string& GetEntryId(int index) const { return m_entries.at(index).first; }
  const std::string& GetEntryName(int index) const { return m_entries.at(index).second; }

  // The base attributes; with "source" the dictionary is sourced and needs
  // "key" and "value" (and "filter_value" when "filter_by" is given).
  void LoadAttributes(std::string_view tag, const CAttributes& attributes) override;

  // One static entry from "id" and "name"; a type-1 dictionary has integer
  // ids. A repeated id fails.
  void LoadEntryFromAttributes(const CAttributes& attributes);

  // Appends an entry without the duplicate check (the markets dictionary).
  void AddEntry(std::string id, std::string name);

 private:
  bool m_static = true;
  std::vector<std::pair<std::string, std::string>> m_entries;
  std::unordered_set<std::string> m_entryIds;
  std::string m_source;
  std::string m_key;
  std::string m_value;
  std::string m_filterBy;
  std::string m_filterValue;
};

// What a field linked to the dictionary must hold: 9 for a static type-1
// dictionary, 2 for any other static one, and for a sourced one the type of
// its key field in the source table; -1 when that table or field is missing.
int32_t GetDictionaryKeyFieldType(const CDictionary& dictionary, const CCatalog& catalog);

}  // namespace KvMeta
