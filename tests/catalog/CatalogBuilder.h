/*
 * Each method creates one catalog object, loads its id and attributes, and hands ownership to the
 * referenced catalog. It then returns a reference, so the caller can go on adding parents or
 * dependencies. Table and transaction fields are looked up by acronym among objects already added,
 * so acronyms must be built before the tables that use them.
 */
#pragma once
// Builds small catalogs in code, element by element, the way the file
// loader would, for tests that need no file.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalog/Acronym.h"
#include "catalog/Block.h"
#include "catalog/Catalog.h"
#include "catalog/Dictionary.h"
#include "catalog/Market.h"
#include "catalog/TableDef.h"

namespace KvTest {

// One field to add: the id of the acronym it is built from, which also becomes the field's id, and
// the attributes given to that field alone.
struct FieldSpec {
  std::string acronym;
  KvMeta::CAttributes attributes;
};

class CCatalogBuilder {
 public:
  explicit CCatalogBuilder(KvMeta::CCatalog& catalog) : m_catalog(catalog) {}

  KvMeta::CAcronym& Acronym(const std::string& id, KvMeta::CAttributes attributes) {
    auto object = std::make_unique<KvMeta::CAcronym>();
    object->Load(id, attributes);
    return Add(std::move(object));
  }

  KvMeta::CDictionary& Dictionary(const std::string& id, KvMeta::CAttributes attributes) {
    auto object = std::make_unique<KvMeta::CDictionary>();
    object->LoadAttributes(id, attributes);
    return Add(std::move(object));
  }

  KvMeta::CTableDef& Table(const std::string& id, KvMeta::CAttributes attributes,
                           const std::vector<FieldSpec>& fields = {}) {
    return Fill(std::make_unique<KvMeta::CTableDef>(), id, attributes, fields);
  }

  KvMeta::CTableDef& Transaction(const std::string& id, KvMeta::CAttributes attributes,
                                 const std::vector<FieldSpec>& fields = {}) {
    // A transaction is built and filled exactly like a table and is returned through the table
    // type.
    return Fill(std::make_unique<KvMeta::CTransactionDef>(), id, attributes, fields);
  }

  KvMeta::CBlock& Block(const std::string& id) {
    auto object = std::make_unique<KvMeta::CBlock>();
    object->LoadAttributes(id, {});
    return Add(std::move(object));
  }

  KvMeta::CMarket& Market(const std::string& id, KvMeta::CAttributes attributes = {}) {
    auto object = std::make_unique<KvMeta::CMarket>();
    object->LoadAttributes(id, attributes);
    return Add(std::move(object));
  }

 private:
  template <typename T>
  T& Add(std::unique_ptr<T> object) {
    // The reference is taken before the move, since object is empty once ownership has passed to
    // the catalog.
    T& added = *object;
    m_catalog.AddObject(std::move(object));
    return added;
  }

  KvMeta::CTableDef& Fill(std::unique_ptr<KvMeta::CTableDef> table, const std::string& id,
                          const KvMeta::CAttributes& attributes,
                          const std::vector<FieldSpec>& fields) {
    table->LoadAttributes(id, attributes);
    // Fields are added in the order given. Numbering is checked and sorted only later, when the
    // catalog is post-processed, so gapped or out-of-order nums are accepted here.
    for (const auto& wanted : fields) {
      const auto* acronym = static_cast<const KvMeta::CAcronym*>(
          m_catalog.FindObject(wanted.acronym, KvMeta::KindAcronym));
      // An acronym not added beforehand, or an id of another kind, is a mistake in the test
      // itself, so it is raised as std::logic_error rather than as a catalog error.
      if (acronym == nullptr) throw std::logic_error("unknown acronym " + wanted.acronym);
      auto field = std::make_unique<KvMeta::CField>(*acronym);
      field->LoadAttributes(wanted.acronym, wanted.attributes);
      table->GetStructure().AddField(std::move(field));
    }
    return Add(std::move(table));
  }

  // The builder does not own the catalog, which must outlive it.
  KvMeta::CCatalog& m_catalog;
};

}  // namespace KvTest
