#pragma once
// A command of a table view's context menu, run on the row under the tap
// (-1 when the tap hit no row).

#include <cstdint>

namespace KvDb2 {
class CBaseTableRepresentation;
}  // namespace KvDb2

class CTableAction {
 public:
  virtual ~CTableAction() = default;
  virtual void Execute(KvDb2::CBaseTableRepresentation& representation, int32_t row) = 0;
  virtual bool IsEnabled(KvDb2::CBaseTableRepresentation& representation, int32_t row) = 0;
};
