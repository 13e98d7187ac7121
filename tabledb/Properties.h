#pragma once
// A bag of values keyed by number, carried by tables, row sets and the data
// source. Nothing stores a property yet; its operations and failures stand.

#include <cstdint>
#include <map>

#include "foundation/Value.h"

namespace KvDb2 {

class CProperties {
 public:
  CProperties() = default;
  CProperties(const CProperties&) = default;
  CProperties& operator=(const CProperties&) = default;

  // Adds a property; an id already present throws.
  void create_Property(uint32_t id, const CValue& value);
  // The value of a property; a missing id throws.
  CValue& Get_Property(uint32_t id);
  const CValue& Get_Property(uint32_t id) const;
  // Assigns a property that exists; a missing id throws.
  void Put_Property(uint32_t id, const CValue& value);

  size_t GetCount() const { return m_values.size(); }

  // Same count and, for every id of the right side, an equal value on the
  // left; an id the left side lacks throws as Get_Property does.
  bool operator==(const CProperties& other) const;

 private:
  std::map<uint32_t, CValue> m_values;
};

}  // namespace KvDb2
