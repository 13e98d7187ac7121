#pragma once
// Turns the elements of a catalog document into catalog objects: sections
// at depth 1, objects at depth 2, their entries, structure, dependencies and
// parents below. Unknown elements and all text are ignored.

#include <string>
#include <vector>

#include "catalog/Attributes.h"
#include "foundation/ExpatParser.h"

namespace KvMeta {

class CCatalog;
class CCatalogObject;

class CKvMetaParser : public CExpatParser {
 public:
  // With `versionRequired` the root must carry "ver", which becomes the
  // catalog's version.
  CKvMetaParser(CCatalog& catalog, bool versionRequired);
  ~CKvMetaParser() override;

 protected:
  void OnStartElement(const wchar_t* name, const wchar_t** attributes) override;
  void OnEndElement(const wchar_t* name) override;
  void HandleCharacterData(const wchar_t* text, size_t length) override;

 private:
  void StartRoot(const std::string& name, const CAttributes& attributes);
  void StartObject(const std::string& section, const std::string& tag, const CAttributes& attributes);
  void StartField(const std::string& acronym, const CAttributes& attributes);

  CCatalog& m_catalog;
  std::vector<std::string> m_elements;  // the open elements, root first
  CCatalogObject* m_current = nullptr;  // the object open at depth 2
  bool m_versionRequired;
};

}  // namespace KvMeta
