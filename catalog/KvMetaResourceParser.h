#pragma once
// Reads the acronyms and tables of a catalog document into a catalog that
// already holds others; every other section, the version, parents,
// dependencies and entries are passed over. The option calculation tables
// start from the fields of the quotes or portfolio table they extend and
// number their own fields after those.

#include "catalog/KvMetaParser.h"

namespace KvMeta {

class CKvMetaResourceParser : public CKvMetaParser {
 public:
  explicit CKvMetaResourceParser(CCatalog& catalog);
  ~CKvMetaResourceParser() override;

 protected:
  void StartInner(size_t depth, const std::string& name, const CAttributes& attributes) override;

 private:
  void StartTable(const std::string& tag, const CAttributes& attributes);

  // The current table numbers its fields itself, in file order.
  bool m_numbersFields = false;
};

}  // namespace KvMeta
