/*
 * Keeps every lookup dictionary as a pair of maps, code to text and text back to codes, addressed
 * by a numeric id that indexes m_entries and a name that maps to that id. Integer codes of every
 * width are normalized to one 64-bit key, so the same code finds its text whichever column it
 * comes from. Fixed dictionaries are filled here by Build from the catalog; table-backed ones get
 * a CTableLookupSource that writes into the entry through AddPair and RemoveKey. Clear and Reset
 * start over, and Reset always leaves id 0 as the empty entry under the empty name.
 */
#include "controller/LookupRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "catalog/Catalog.h"
#include "catalog/Dictionary.h"
#include "catalog/TableDef.h"
#include "controller/TableLookupSource.h"
#include "tabledb/Column.h"

namespace {

// Integer codes arrive in whatever width their column has (a 32-bit catalog
// id, a 64-bit table key); as map keys they are one 64-bit number, so a code
// finds its text whatever width asks for it.
CValue Normalized(const CValue& value) {
  // Only the listed integer tags are widened; every other tag, text included, is used as it came,
  // so the integer 5 and the text "5" stay two different keys.
  switch (value.GetType()) {
    case VT_I4:
    case VT_UI4:
    case VT_I8:
      return CValue(static_cast<long long>(value.ToInt64()));
    default:
      return value;
  }
}

// CValue orders unrelated tags by their texts, which is no consistent order
// for a map holding several tags; tags first keeps it a strict weak order.
struct ValueLess {
  // Example: an integer key and a text key compare by tag alone, so the map never asks CValue to
  // order values of unrelated tags; values of one tag use CValue's own order.
  bool operator()(const CValue& a, const CValue& b) const {
    if (a.GetType() != b.GetType()) return a.GetType() < b.GetType();
    return a < b;
  }
};

// A function-local static, so the reference GetText and GetKey return for a miss stays valid for
// the whole run.
const CValue& EmptyValue() {
  static const CValue empty{};
  return empty;
}

}  // namespace

// Both maps hold their values themselves, so nothing outlives its mapping.
// A text may be shared by several keys; it leads to the last one added that
// still has it.
struct CLookupRegistry::Entry {
  // The key is kept as the caller gave it, so GetKey and GetPairs return the caller's tag, not the
  // normalized one.
  struct Pair {
    CValue key;
    CValue text;
  };
  // Keyed by the normalized key; at most one pair per code.
  std::map<CValue, Pair, ValueLess> byKey;
  // Keyed by the normalized text; each list holds normalized keys in the order they were added,
  // and its last one is the key GetKey returns.
  std::map<CValue, std::vector<CValue>, ValueLess> byText;

  // Drops one key from its text's list, comparing by equivalence under ValueLess; a list left
  // empty is erased, so every list in byText has at least one key and GetKey may take back()
  // unchecked.
  void ForgetText(const CValue& text, const CValue& normalizedKey) {
    const auto it = byText.find(Normalized(text));
    if (it == byText.end()) return;
    auto& keys = it->second;
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [&](const CValue& key) {
                                return !ValueLess()(key, normalizedKey) &&
                                       !ValueLess()(normalizedKey, key);
                              }),
               keys.end());
    if (keys.empty()) byText.erase(it);
  }

  void Clear() {
    byKey.clear();
    byText.clear();
  }
};

// Reset here makes id 0 the empty entry from the start.
CLookupRegistry::CLookupRegistry(CConsumerRegistry* consumers) : m_consumers(consumers) { Reset(); }

CLookupRegistry::~CLookupRegistry() { Clear(); }

CLookupRegistry::Entry* CLookupRegistry::GetEntry(uint32_t id) {
  return id < m_entries.size() ? m_entries[id].get() : nullptr;
}

const CLookupRegistry::Entry* CLookupRegistry::GetEntry(uint32_t id) const {
  return id < m_entries.size() ? m_entries[id].get() : nullptr;
}

// A name already known returns its id and creates no second source, even when the table or columns
// differ. Ids are vector positions and are not reused until Clear.
uint32_t CLookupRegistry::Register(const std::string& name, const std::string& tableName,
                                   int32_t keyColumn, int32_t displayColumn, int32_t filterColumn,
                                   const CValue& filterValue) {
  const auto known = m_names.find(name);
  if (known != m_names.end()) return known->second;
  const auto id = static_cast<uint32_t>(m_entries.size());
  m_entries.push_back(std::make_unique<Entry>());
  m_names.emplace(name, id);
  // Without a table name the entry stays as filled by AddPair; a source is handed this registry
  // and the new id to write into.
  if (!tableName.empty()) {
    m_sources.push_back(std::make_unique<CTableLookupSource>(
        m_consumers, *this, id, tableName, keyColumn, displayColumn, filterColumn, filterValue));
  }
  return id;
}

uint32_t CLookupRegistry::Find(std::string_view name) const {
  const auto it = m_names.find(name);
  // 0 is the empty entry after Reset; after Clear alone no entry exists, and calls with 0 are then
  // ignored.
  return it == m_names.end() ? 0 : it->second;
}

void CLookupRegistry::AddPair(uint32_t id, const CValue& key, const CValue& text) {
  Entry* entry = GetEntry(id);
  if (!entry) return;
  // Example: AddPair with key 1 and text "A", then key 2 and text "A": GetKey("A") gives 2;
  // RemoveKey(2) then makes it give 1 again.
  CValue normalizedKey = Normalized(key);
  const auto old = entry->byKey.find(normalizedKey);
  if (old != entry->byKey.end()) {
    // The old text must lose its back-link first, or it would still lead to this key after the key
    // took a new text.
    entry->ForgetText(old->second.text, normalizedKey);
    old->second = {key, text};
  } else {
    entry->byKey.emplace(normalizedKey, Entry::Pair{key, text});
  }
  // Appended last, so this key becomes the one the text leads to; re-adding the same pair leaves a
  // single entry because ForgetText removed the earlier one.
  entry->byText[Normalized(text)].push_back(std::move(normalizedKey));
}

void CLookupRegistry::RemoveKey(uint32_t id, const CValue& key) {
  Entry* entry = GetEntry(id);
  if (!entry) return;
  const CValue normalizedKey = Normalized(key);
  const auto it = entry->byKey.find(normalizedKey);
  // An unknown key changes nothing.
  if (it == entry->byKey.end()) return;
  entry->ForgetText(it->second.text, normalizedKey);
  entry->byKey.erase(it);
}

void CLookupRegistry::ClearEntry(uint32_t id) {
  // kAllEntries clears entry 0 and every other entry too; the sources and names remain.
  if (id == kAllEntries) {
    for (auto& entry : m_entries) entry->Clear();
    return;
  }
  if (Entry* entry = GetEntry(id)) entry->Clear();
}

const CValue& CLookupRegistry::GetText(uint32_t id, const CValue& key) const {
  const Entry* entry = GetEntry(id);
  if (!entry) return EmptyValue();
  const auto it = entry->byKey.find(Normalized(key));
  return it == entry->byKey.end() ? EmptyValue() : it->second.text;
}

const CValue& CLookupRegistry::GetKey(uint32_t id, const CValue& text) const {
  const Entry* entry = GetEntry(id);
  if (!entry) return EmptyValue();
  const auto it = entry->byText.find(Normalized(text));
  if (it == entry->byText.end()) return EmptyValue();
  // The lookup goes through byKey so the key comes back in the caller's original tag.
  const auto pair = entry->byKey.find(it->second.back());
  return pair == entry->byKey.end() ? EmptyValue() : pair->second.key;
}

void CLookupRegistry::GetPairs(uint32_t id, std::map<CValue, CValue>& out) const {
  out.clear();
  const Entry* entry = GetEntry(id);
  if (!entry) return;
  // The output is keyed by the original keys, so callers see the tags they passed in.
  for (const auto& [normalizedKey, pair] : entry->byKey) out[pair.key] = pair.text;
}

void CLookupRegistry::Clear() {
  // The sources go first: they unregister from the consumer registry and
  // write into the entries until then.
  m_sources.clear();
  m_entries.clear();
  m_names.clear();
}

void CLookupRegistry::Reset() {
  Clear();
  // Clear empties m_entries, so this registration is always id 0.
  Register(std::string(), std::string(), 0, 1, -1, CValue());
}

namespace {

// The column of an acronym in a table's structure; columns follow the
// structure's field order.
int32_t ColumnOf(const KvMeta::CStructure& structure, const std::string& acronym) {
  // -1 when the structure has no field with that acronym.
  const KvMeta::CField* field = structure.FindField(acronym);
  return field ? structure.GetFieldIndexByNum(field->GetNum()) : -1;
}

}  // namespace

void CLookupRegistry::Build(const KvMeta::CCatalog& catalog) {
  // Reset first, so ids restart from 1 in catalog order and old sources are gone before new ones
  // are made.
  Reset();
  std::vector<const KvMeta::CCatalogObject*> dictionaries;
  catalog.GetObjectsOfKind(KvMeta::KindDictionary, dictionaries);
  for (const KvMeta::CCatalogObject* object : dictionaries) {
    const auto& dictionary = static_cast<const KvMeta::CDictionary&>(*object);
    if (dictionary.IsStatic()) {
      // A second dictionary with the same id gets the first one's id back, and its pairs are added
      // to that entry.
      const uint32_t id = Register(dictionary.GetId(), std::string(), 0, 1, -1, CValue());
      for (int i = 0; i < dictionary.GetEntryCount(); ++i) {
        const std::string& entryId = dictionary.GetEntryId(i);
        // With integer ids std::atoi converts the text, giving 0 for text that is not a number.
        const CValue key = dictionary.GetType() == KvMeta::CDictionary::kIntegerIds ? CValue(std::atoi(entryId.c_str()))
                                                     : CValue(entryId.c_str());
        AddPair(id, key, CValue(dictionary.GetEntryName(i).c_str()));
      }
      continue;
    }
    const auto* table = dynamic_cast<const KvMeta::CTableDef*>(
        catalog.FindObject(dictionary.GetSource(), KvMeta::KindTable));
    if (!table) {
      // A dictionary whose source is gone stays known, and empty.
      Register(dictionary.GetId(), std::string(), 0, 1, -1, CValue());
      continue;
    }
    const KvMeta::CStructure& structure = table->GetStructure();
    const int32_t keyColumn = ColumnOf(structure, dictionary.GetKey());
    const int32_t displayColumn = ColumnOf(structure, dictionary.GetValue());
    int32_t filterColumn = -1;
    CValue filterValue;
    if (dictionary.HasFilter()) {
      filterColumn = ColumnOf(structure, dictionary.GetFilterBy());
      if (filterColumn >= 0) {
        // The filter value arrives as text and is converted to the filter column's type so it
        // compares with that column's values.
        filterValue = CValue(dictionary.GetFilterValue().c_str());
        filterValue.ChangeType(
            KvDb2::GetColumnTypeByFieldType(structure.GetField(filterColumn).GetFieldType()));
      }
    }
    // Any column the table lacks leaves the dictionary registered but empty, with no source.
    if (keyColumn < 0 || displayColumn < 0 || (dictionary.HasFilter() && filterColumn < 0)) {
      Register(dictionary.GetId(), std::string(), 0, 1, -1, CValue());
      continue;
    }
    Register(dictionary.GetId(), table->GetId(), keyColumn, displayColumn, filterColumn,
             filterValue);
  }
}
