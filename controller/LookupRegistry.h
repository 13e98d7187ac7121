#pragma once
// Every dictionary of the catalog, by id: the texts of codes for the views,
// and the codes of chosen texts. Fixed dictionaries are filled from the
// catalog; table-backed ones follow their table through a CTableLookupSource.
// Id 0 is the empty dictionary under the empty name, which an unknown name
// finds, so an unknown dictionary behaves as an empty one.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Value.h"

namespace KvMeta {
class CCatalog;
}  // namespace KvMeta

class CConsumerRegistry;
class CTableLookupSource;

class CLookupRegistry {
 public:
  // ClearEntry's id for every entry.
  static constexpr uint32_t kAllEntries = 0xFFFFFFFF;

  // The sources it creates register with the consumer registry (may be null).
  explicit CLookupRegistry(CConsumerRegistry* consumers);
  CLookupRegistry(const CLookupRegistry&) = delete;
  CLookupRegistry& operator=(const CLookupRegistry&) = delete;
  virtual ~CLookupRegistry();

  // The id of a known name (nothing else happens); otherwise a new empty
  // entry, and with a table name a source that fills it from that table.
  // filterColumn -1 takes every row.
  uint32_t Register(const std::string& name, const std::string& tableName, int32_t keyColumn,
                    int32_t displayColumn, int32_t filterColumn, const CValue& filterValue);
  // 0 for an unknown name.
  uint32_t Find(std::string_view name) const;

  // Ids that name no entry are ignored. Integer keys of any width are one key.
  void AddPair(uint32_t id, const CValue& key, const CValue& text);
  // Removes this key's mapping and, when its text still maps back to it, that
  // mapping too; a text shared with another key then leads to that key.
  void RemoveKey(uint32_t id, const CValue& key);
  void ClearEntry(uint32_t id);

  // The text of the key (the key of the text), or an empty value. The result
  // stays valid until the entry next changes.
  const CValue& GetText(uint32_t id, const CValue& key) const;
  const CValue& GetKey(uint32_t id, const CValue& text) const;
  void GetPairs(uint32_t id, std::map<CValue, CValue>& out) const;
  size_t GetEntryCount() const { return m_entries.size(); }

  // Deletes every source and entry. Reset then registers the empty name as 0.
  void Clear();
  void Reset();

  // Rebuilds every dictionary of the catalog: Reset, then the fixed entries
  // and the table-backed registrations, in catalog order.
  void Build(const KvMeta::CCatalog& catalog);

 private:
  struct Entry;

  Entry* GetEntry(uint32_t id);
  const Entry* GetEntry(uint32_t id) const;

  CConsumerRegistry* m_consumers;
  std::map<std::string, uint32_t, std::less<>> m_names;
  std::vector<std::unique_ptr<Entry>> m_entries;
  std::vector<std::unique_ptr<CTableLookupSource>> m_sources;
};
