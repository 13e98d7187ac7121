#pragma once
// The metadata catalog: every acronym, dictionary, table, transaction, block
// and market the server describes, checked, ranked and looked up by kind and
// type. Loaded and read on the user-interface thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/CatalogObject.h"

namespace KvMeta {

class CKvMetaParser;

class CCatalog {
 public:
  CCatalog();
  CCatalog(const CCatalog&) = delete;
  CCatalog& operator=(const CCatalog&) = delete;
  ~CCatalog();

  // The version a catalog has before anything was loaded; the server sends
  // the whole catalog to a terminal that asks with it.
  static constexpr const char* kEmptyVersion = "000000.00";

  // Deletes every object; the version and name stay.
  void Clear();

  const std::string& GetVersion() const { return m_version; }
  const std::string& GetName() const { return m_name; }
  void SetStrictCheck(bool strict) { m_strictCheck = strict; }
  bool GetStrictCheck() const { return m_strictCheck; }

  // Replaces the catalog by the file's content (path in code page 1251),
  // read in chunks. Any failure throws and leaves the catalog empty with the
  // empty version, so the next login downloads the whole catalog again.
  void LoadFile(std::string_view path);
  // The same from a buffer, parsed in one piece.
  void LoadFile(const char* buffer, size_t length);

  // Adds the objects of a document to those the catalog holds, without its
  // version or the markets dictionary, then checks and ranks the whole. The
  // where of every failure is this operation's.
  void LoadBufferResource(const char* buffer, size_t length);
  // Adds the acronyms and tables of a document (CKvMetaResourceParser), then
  // checks and ranks the whole.
  void AddFromResource(const char* buffer, size_t length);
  // Both sort and check the structures they add, as a load does, so that a
  // look-up by field number finds the added fields; both keep the catalog as
  // it was when they fail: an object of a refused document would hang in it
  // unchecked.

  // A new empty object of the kind a section holds ("acronyms",
  // "dictionaries", "blocks", "markets", "tables", "transactions"); null for
  // any other name.
  static std::unique_ptr<CCatalogObject> CreateObjectForSection(std::string_view section);

  // Registers the object; an id the catalog already holds fails.
  void AddObject(std::unique_ptr<CCatalogObject> object);

  // Adds the static dictionary "markets" (type 2) listing every market.
  void AddMarketsDictionary();

  // Sorts and checks the structures and records the sourced dictionaries
  // that tables and transactions link to as their dependencies; of the
  // objects from the given position on.
  void PostProcess(size_t first = 0);
  // Checks every link between objects; the first fault throws.
  void CheckCatalog() const;
  // Orders the tables so that each comes after the tables its dictionaries
  // are built from, and otherwise by addressed flag and type priority.
  void Rank();

  // Look-ups. Kind 0, type 0 and a null parent each mean "any".
  const CCatalogObject* FindObject(std::string_view id, int kind = KindAny) const;
  int GetObjectCount() const { return static_cast<int>(m_objects.size()); }
  const CCatalogObject* GetObject(int index) const { return m_objects.at(static_cast<size_t>(index)).get(); }
  const std::vector<const CCatalogObject*>& GetRankedObjects() const { return m_ranked; }
  void GetObjects(int kind, int32_t type, const char* parent,
                  std::vector<const CCatalogObject*>& out) const;
  void GetObjectsOfKind(int kind, std::vector<const CCatalogObject*>& out) const;
  void GetIndexedObjects(int kind, int32_t type, const char* parent,
                         std::vector<const CCatalogObject*>& out) const;

 private:
  // The parser sets the version and name from the root element.
  friend class CKvMetaParser;
  // Clears, parses, then finishes the catalog; any failure empties it.
  void Load(const std::function<void(CKvMetaParser&)>& parse);
  // Parses into what the catalog holds, then checks and ranks; any failure
  // removes what was added and restores the ranked order.
  void Extend(const std::function<void()>& parse);
  // Forgets the objects from this load-order position on.
  void DropObjectsFrom(size_t count);

  std::string m_version = kEmptyVersion;
  std::string m_name;
  std::vector<std::unique_ptr<CCatalogObject>> m_objects;
  std::map<std::string, CCatalogObject*, std::less<>> m_byId;
  std::map<int, std::map<int32_t, std::vector<const CCatalogObject*>>> m_index;
  std::vector<const CCatalogObject*> m_ranked;
  bool m_strictCheck = true;
};

// True when a goes before b in the ranked order, dependencies aside: tables
// after every other object, addressed tables first, then by type priority.
bool CompareObjectsForRank(const CCatalogObject& a, const CCatalogObject& b);

// The rank priority of a table type; a smaller one ranks earlier.
int GetTablePriority(int32_t type);

}  // namespace KvMeta
