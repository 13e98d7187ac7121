#pragma once
// A market is a parent of objects and an entry of the "markets" dictionary.

#include "catalog/CatalogObject.h"

namespace KvMeta {

class CMarket : public CCatalogObject {
 public:
  CMarket() : CCatalogObject(-1) {}
  ObjectKind GetKind() const override { return KindMarket; }

  int32_t GetRank() const { return m_rank; }

  // The base attributes and "rank" (0..2000000000).
  void LoadAttributes(std::string_view tag, const CAttributes& attributes) override;

 private:
  int32_t m_rank = 1000;
};

}  // namespace KvMeta
