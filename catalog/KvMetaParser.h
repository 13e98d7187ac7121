#pragma once
// Turns the elements of a catalog document into catalog objects: sections
// at depth 1, objects at depth 2, their entries, structure, dependencies and
// parents below. Unknown elements and all text are ignored.

#include <memory>
#include <string>
#include <vector>

#include "catalog/Attributes.h"
#include "foundation/ExpatParser.h"

namespace KvMeta {

class CCatalog;
class CCatalogObject;
class CField;

class CKvMetaParser : public CExpatParser {
 public:
  // With `versionRequired` the root must carry "ver", which becomes the
  // catalog's version.
  CKvMetaParser(CCatalog& catalog, bool versionRequired);
  ~CKvMetaParser() override;

 protected:
  // Checks the root, hands every element below it to StartInner, and keeps
  // the stack of open elements.
  void OnStartElement(const wchar_t* name, const wchar_t** attributes) final;
  void OnEndElement(const wchar_t* name) final;
  void HandleCharacterData(const wchar_t* text, size_t length) final;

  // An element below the root; `depth` is the number of elements open above it.
  virtual void StartInner(size_t depth, const std::string& name, const CAttributes& attributes);

  // Adds the object of a section element and makes it the current one; an
  // element of any other section leaves no current object.
  void StartObject(const std::string& section, const std::string& tag, const CAttributes& attributes);
  // A new field of the current table: a copy of the acronym of that id.
  std::unique_ptr<CField> NewField(const std::string& acronymId) const;
  // Appends the field to the current table's structure.
  void AddField(std::unique_ptr<CField> field);

  CCatalog& m_catalog;
  std::vector<std::string> m_elements;  // the open elements, root first
  CCatalogObject* m_current = nullptr;  // the object open at depth 2

 private:
  void StartRoot(const std::string& name, const CAttributes& attributes);

  bool m_versionRequired;
};

}  // namespace KvMeta
