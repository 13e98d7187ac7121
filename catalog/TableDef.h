#pragma once
// A server table, or an order transaction the terminal sends, with its
// field structure.

#include "catalog/CatalogObject.h"
#include "catalog/Structure.h"

namespace KvMeta {

class CTableDef : public CCatalogObject {
 public:
  CTableDef() : CCatalogObject(0) {}
  ObjectKind GetKind() const override { return KindTable; }

  const CStructure& GetStructure() const { return m_structure; }
  CStructure& GetStructure() { return m_structure; }
  // An addressed table's subscription travels in the message envelope.
  bool IsAddressed() const { return m_addressed == 1; }
  bool IsDisk() const { return m_disk == 1; }

  // The base attributes; "type" is mandatory here.
  void LoadAttributes(std::string_view tag, const CAttributes& attributes) override;

 private:
  CStructure m_structure;
  int32_t m_addressed = 0;
  int32_t m_disk = 0;
};

class CTransactionDef : public CTableDef {
 public:
  ObjectKind GetKind() const override { return KindTransaction; }
};

}  // namespace KvMeta
