#pragma once
// The base of every catalog object: id, display name, type number, and the
// blocks or markets it belongs to and the objects ranked before it.

#include <cstdint>
#include <string>

#include "catalog/Attributes.h"
#include "catalog/NameList.h"

namespace KvMeta {

// The value of GetKind; 0 asks look-ups for any kind.
enum ObjectKind : int {
  KindAny = 0,
  KindAcronym = 1,
  KindField = 2,
  KindDictionary = 3,
  KindTable = 4,
  KindTransaction = 5,
  KindBlock = 6,
  KindMarket = 7,
};

class CCatalogObject {
 public:
  CCatalogObject(const CCatalogObject&) = default;
  CCatalogObject& operator=(const CCatalogObject&) = default;
  virtual ~CCatalogObject() = default;

  virtual ObjectKind GetKind() const = 0;

  const std::string& GetId() const { return m_id; }
  const std::string& GetDisplayName() const { return m_displayName; }
  int32_t GetType() const { return m_type; }
  const CNameList& GetParents() const { return m_parents; }
  const CNameList& GetDependencies() const { return m_dependencies; }
  CNameList& GetParents() { return m_parents; }
  CNameList& GetDependencies() { return m_dependencies; }

  // id := tag, display name := id, then "name" and "type" (1..2000000000);
  // each kind reads its own attributes after these.
  virtual void LoadAttributes(std::string_view tag, const CAttributes& attributes);

 protected:
  explicit CCatalogObject(int32_t defaultType) : m_type(defaultType) {}

  std::string m_id;
  std::string m_displayName;
  int32_t m_type;
  CNameList m_parents;
  CNameList m_dependencies;
};

// The largest number the catalog accepts in any numeric attribute.
constexpr int32_t kMaxCatalogNumber = 2000000000;

}  // namespace KvMeta
