#pragma once
// A block only groups objects as their parent.

#include "catalog/CatalogObject.h"

namespace KvMeta {

class CBlock : public CCatalogObject {
 public:
  CBlock() : CCatalogObject(-1) {}
  ObjectKind GetKind() const override { return KindBlock; }
};

}  // namespace KvMeta
