#pragma once
// The ordered fields of a table or transaction. After SortFields a field's
// position is its index, in the order of the field numbers.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "catalog/Field.h"

namespace KvMeta {

class CStructure {
 public:
  CStructure();
  CStructure(const CStructure&) = delete;
  CStructure& operator=(const CStructure&) = delete;
  virtual ~CStructure();

  int GetFieldCount() const { return static_cast<int>(m_fields.size()); }
  const CField& GetField(int position) const { return *m_fields.at(static_cast<size_t>(position)); }

  // The first field (in position order) of that acronym, null when none.
  const CField* FindField(std::string_view id) const;

  // The position of the field with that number; -1 when no field has it, and
  // for every number before SortFields has run.
  int GetFieldIndexByNum(int32_t num) const;

  void AddField(std::unique_ptr<CField> field);

  // Orders the fields by number and checks them: one field per acronym
  // (except "I_NONE"), numbers distinct and not negative; when strict, the
  // numbers are exactly 0..n-1 and field 0 holds a 32- or 64-bit key.
  void SortFields(bool strict);

 private:
  std::vector<std::unique_ptr<CField>> m_fields;
  // The field numbers in position order, ascending once sorted. The server
  // sets the numbers (up to two billion), so the look-up searches these
  // rather than indexing a table as long as the largest number.
  std::vector<int32_t> m_nums;
};

}  // namespace KvMeta
