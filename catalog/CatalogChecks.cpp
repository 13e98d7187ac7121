// The catalog's post-load work: structure sorting and link resolution, the
// consistency check and the ranking of tables.

#include <algorithm>
#include <queue>
#include <unordered_map>

#include "catalog/Catalog.h"
#include "catalog/Dictionary.h"
#include "catalog/MetaError.h"
#include "catalog/TableDef.h"
#include "foundation/Exception.h"
#include "foundation/TextCase.h"
#include "platform/CodePage1251.h"

namespace KvMeta {

namespace {

// Every failure of the consistency check is reported under this location, whichever helper finds
// it.
const wchar_t kCheckWhere[] = L"KvMeta::CCatalog::CheckCatalog";

// These are the two kinds that carry a structure of fields, and the code casts both to CTableDef.
bool IsTableOrTransaction(const CCatalogObject& object) {
  return object.GetKind() == KindTable || object.GetKind() == KindTransaction;
}

// A null object, as FindObject gives for an unknown name, matches no kind; the default third kind
// of -1 matches no kind either, so a two-kind call tests only two.
bool IsKindOneOf(const CCatalogObject* object, int first, int second, int third = -1) {
  if (object == nullptr) return false;
  const int kind = object->GetKind();
  return kind == first || kind == second || kind == third;
}

[[noreturn]] void CheckFailed(const CCatalogObject& object, std::wstring_view message) {
  ThrowObjectError(kCheckWhere, object, message);
}

// The name follows the message, so the message "parent not found or wrong type: " with parent X
// reads "parent not found or wrong type: X".
[[noreturn]] void CheckFailed(const CCatalogObject& object, std::wstring_view message,
                              const std::string& name) {
  std::wstring text(message);
  text += Platform::Cp1251ToWide(name);
  ThrowObjectError(kCheckWhere, object, text);
}

// Indexed by table type; a smaller value ranks a table earlier among tables with the same
// addressing.
const int kTablePriorities[32] = {
    1000, 100, 99,  101, 1,  15, 16,   102,   // 0..7
    102,  18,  2,   3,   7,  8,  9,    10,    // 8..15
    11,   0,   12,  13,  14, 4,  1000, 1000,  // 16..23
    1000, 3,   1000, 1000, 3, 14, 2000, 1000,  // 24..31
};

// A sourced dictionary must name an existing table, and its key and value, and filter_by when set,
// must be both acronyms and fields of that table's structure; filter_value is not checked.
void CheckSourcedDictionary(const CCatalog& catalog, const CDictionary& dictionary) {
  const auto* source =
      static_cast<const CTableDef*>(catalog.FindObject(dictionary.GetSource(), KindTable));
  if (source == nullptr) CheckFailed(dictionary, L"dictionary source is unknown table");
  if (catalog.FindObject(dictionary.GetKey(), KindAcronym) == nullptr)
    CheckFailed(dictionary, L"dictionary key is unknown acronym");
  if (catalog.FindObject(dictionary.GetValue(), KindAcronym) == nullptr)
    CheckFailed(dictionary, L"dictionary value is unknown acronym");
  // source is non-null here because CheckFailed never returns.
  const CStructure& structure = source->GetStructure();
  if (structure.FindField(dictionary.GetKey()) == nullptr)
    CheckFailed(dictionary, L"dictionary key is unknown field");
  if (structure.FindField(dictionary.GetValue()) == nullptr)
    CheckFailed(dictionary, L"dictionary value is unknown field");
  if (!dictionary.HasFilter()) return;
  if (catalog.FindObject(dictionary.GetFilterBy(), KindAcronym) == nullptr)
    CheckFailed(dictionary, L"dictionary filter_by is unknown acronym");
  if (structure.FindField(dictionary.GetFilterBy()) == nullptr)
    CheckFailed(dictionary, L"dictionary filter_by is unknown field");
}

// The acronym's field type must equal what a field linked to the dictionary must hold; a missing
// dictionary fails with the same message.
void CheckLinkedAcronym(const CCatalog& catalog, const CAcronym& acronym) {
  const auto* dictionary =
      static_cast<const CDictionary*>(catalog.FindObject(acronym.GetLinked(), KindDictionary));
  if (dictionary == nullptr || acronym.GetFieldType() != GetDictionaryKeyFieldType(*dictionary, catalog))
    CheckFailed(acronym, L"acronym is linked to different fieldtype");
  // Static dictionaries, and sourced ones keyed by another acronym, cannot feed back into
  // themselves through this acronym.
  if (dictionary->IsStatic() || dictionary->GetKey() != acronym.GetId()) return;
  // The key field of the source table names the entries; linking it to the
  // dictionary it feeds would make each entry look itself up.
  const auto* source =
      static_cast<const CTableDef*>(catalog.FindObject(dictionary->GetSource(), KindTable));
  // A missing source table or key field fails CheckSourcedDictionary in the first pass, so here it
  // simply skips the test.
  const CField* keyField = source == nullptr ? nullptr : source->GetStructure().FindField(acronym.GetId());
  if (keyField != nullptr && keyField->GetLinked() == dictionary->GetId())
    CheckFailed(acronym, L"acronym is linked to itself");
}

}  // namespace

int GetTablePriority(int32_t type) {
  // Any type outside 0..31 counts as type 0, so both type 40 and type -1 get priority 1000.
  if (type < 0 || type > 31) type = 0;
  return kTablePriorities[type];
}

// Orders objects for a stable sort: every non-table comes before every table, then addressed
// tables come before unaddressed ones, then the smaller priority comes first.
bool CompareObjectsForRank(const CCatalogObject& a, const CCatalogObject& b) {
  const bool aTable = a.GetKind() == KindTable;
  const bool bTable = b.GetKind() == KindTable;
  if (aTable != bTable) return bTable;
  if (!aTable) return false;  // the stable sort keeps load order
  const auto& ta = static_cast<const CTableDef&>(a);
  const auto& tb = static_cast<const CTableDef&>(b);
  if (ta.IsAddressed() != tb.IsAddressed()) return ta.IsAddressed();
  return GetTablePriority(a.GetType()) < GetTablePriority(b.GetType());
}

// Works only on objects from index first onward, sorting each table's or transaction's fields
// (strictly only for tables in strict mode) and resolving field links.
void CCatalog::PostProcess(size_t first) {
  for (size_t i = first; i < m_objects.size(); ++i) {
    const auto& object = m_objects[i];
    if (!IsTableOrTransaction(*object)) continue;
    auto& table = static_cast<CTableDef&>(*object);
    try {
      table.GetStructure().SortFields(table.GetKind() == KindTable && m_strictCheck);
    } catch (const Win32::CException& e) {
      // The sort error is rethrown with the table's id as the name, so the message shows which
      // table failed.
      ThrowMetaError(e.GetWhere(), Platform::Cp1251ToWide(table.GetId()), e.GetWhat());
    }
    const CStructure& structure = table.GetStructure();
    // Each linked field must name a loaded dictionary; a sourced one becomes a dependency, so Rank
    // places that dictionary, and through it its source table, before this table, while a static
    // one adds nothing.
    for (int i = 0; i < structure.GetFieldCount(); ++i) {
      const std::string& linked = structure.GetField(i).GetLinked();
      if (linked.empty()) continue;
      const auto* dictionary = static_cast<const CDictionary*>(FindObject(linked, KindDictionary));
      if (dictionary == nullptr)
        ThrowObjectError(L"KvMeta::CCatalog::PostProcess", table,
                         L"Linked field points to unknown dictionary");
      if (!dictionary->IsStatic()) table.GetDependencies().Add(dictionary->GetId());
    }
  }
}

// The first pass checks that acronym links, sourced dictionaries, dependencies and parents name
// suitable objects; the second compares field types and table names. Each check throws at the
// first failure.
void CCatalog::CheckCatalog() const {
  for (const auto& object : m_objects) {
    const int kind = object->GetKind();
    if (kind == KindAcronym) {
      const auto& linked = static_cast<const CAcronym&>(*object).GetLinked();
      if (!linked.empty() && FindObject(linked, KindDictionary) == nullptr)
        CheckFailed(*object, L"acronym is linked to unknown dictionary");
    }
    if (kind == KindDictionary) {
      const auto& dictionary = static_cast<const CDictionary&>(*object);
      if (!dictionary.IsStatic()) CheckSourcedDictionary(*this, dictionary);
    }
    if (kind == KindDictionary || IsTableOrTransaction(*object)) {
      // Dependencies may name only dictionaries, tables or transactions, and the parents of any
      // object only blocks or markets.
      for (const std::string& name : object->GetDependencies())
        if (!IsKindOneOf(FindObject(name), KindDictionary, KindTable, KindTransaction))
          CheckFailed(*object, L"dependency not found or wrong type: ", name);
    }
    for (const std::string& name : object->GetParents())
      if (!IsKindOneOf(FindObject(name), KindBlock, KindMarket))
        CheckFailed(*object, L"parent not found or wrong type: ", name);
  }

  for (const auto& object : m_objects) {
    const int kind = object->GetKind();
    if (kind == KindAcronym) {
      const auto& acronym = static_cast<const CAcronym&>(*object);
      if (!acronym.GetLinked().empty()) CheckLinkedAcronym(*this, acronym);
    }
    // "QUOTES" passes, and "Quotes" fails because ToUpper changes it.
    if (kind == KindTable && ToUpper(object->GetId()) != object->GetId())
      CheckFailed(*object, L"table name must be in capital letters");
    if (IsTableOrTransaction(*object)) {
      const CStructure& structure = static_cast<const CTableDef&>(*object).GetStructure();
      for (int i = 0; i < structure.GetFieldCount(); ++i) {
        const CField& field = structure.GetField(i);
        if (field.GetLinked().empty()) continue;
        const auto* dictionary =
            static_cast<const CDictionary*>(FindObject(field.GetLinked(), KindDictionary));
        // A field linked to a static type-1 dictionary must be ULong, one linked to a sourced
        // dictionary must match that dictionary's key field, and a missing source or key (-1)
        // fails too.
        if (dictionary == nullptr ||
            field.GetFieldType() != GetDictionaryKeyFieldType(*dictionary, *this))
          CheckFailed(*object, L"field is linked to different fieldtype");
      }
    }
  }
}

// Lists the tables in an order where each comes after everything it depends on, with ties broken
// by CompareObjectsForRank; non-tables take part in the order, but only tables are kept in
// m_ranked.
void CCatalog::Rank() {
  m_ranked.clear();
  std::vector<const CCatalogObject*> pending;
  pending.reserve(m_objects.size());
  for (const auto& object : m_objects) pending.push_back(object.get());
  std::stable_sort(pending.begin(), pending.end(),
                   [](const CCatalogObject* a, const CCatalogObject* b) {
                     return CompareObjectsForRank(*a, *b);
                   });

  // The first pending object that nothing pending blocks is always the one
  // of the smallest sorted position among the unblocked, so a heap of those
  // positions and a count of blockers per object give the same order as
  // walking the list from the front, without the quadratic walk.
  std::unordered_map<const CCatalogObject*, size_t> position;
  position.reserve(pending.size());
  for (size_t i = 0; i < pending.size(); ++i) position.emplace(pending[i], i);
  std::vector<size_t> blockers(pending.size(), 0);
  // blockers[i] counts the unplaced dependencies of pending[i], and blocks[j] lists the positions
  // waiting on pending[j]; a name given twice counts twice and is released twice, so the counts
  // balance.
  std::vector<std::vector<size_t>> blocks(pending.size());
  for (size_t i = 0; i < pending.size(); ++i) {
    const CCatalogObject& object = *pending[i];
    for (const std::string& name : object.GetDependencies()) {
      const CCatalogObject* dependency = FindObject(name);
      // An unknown name is skipped so it cannot block its object forever.
      if (dependency == nullptr) continue;
      // A table feeds its own dictionary; that never holds it back.
      if (object.GetKind() == KindTable && dependency->GetKind() == KindDictionary &&
          static_cast<const CDictionary*>(dependency)->GetSource() == object.GetId())
        continue;
      // The skip above matters because PostProcess makes a table depend on its own sourced
      // dictionary while that dictionary depends on the table, which would otherwise count as a
      // cycle.
      ++blockers[i];
      blocks[position.at(dependency)].push_back(i);
    }
  }

  // This is a min-heap of sorted positions: if positions 5 and then 2 become ready, 2 is placed
  // first.
  std::priority_queue<size_t, std::vector<size_t>, std::greater<size_t>> ready;
  for (size_t i = 0; i < pending.size(); ++i)
    if (blockers[i] == 0) ready.push(i);
  size_t placed = 0;
  while (!ready.empty()) {
    const size_t i = ready.top();
    ready.pop();
    ++placed;
    if (pending[i]->GetKind() == KindTable) m_ranked.push_back(pending[i]);
    for (size_t waiting : blocks[i])
      if (--blockers[waiting] == 0) ready.push(waiting);
  }
  // An object left unplaced still has a blocker, which only a cycle can cause; the name is empty,
  // so the text reads ": dependency cycle found".
  if (placed != pending.size()) ThrowMetaError(L"KvMeta::CCatalog::Rank", L"", L"dependency cycle found");
}

}  // namespace KvMeta
