#pragma once
// Turns dictionary codes into display texts and back, for the views.

#include <cstdint>

#include "foundation/Value.h"

namespace KvDb2 {

class CLookupProvider {
 public:
  virtual ~CLookupProvider() = default;

  // Replaces the code in value by the dictionary's display text.
  virtual bool GetLookupText(int32_t dictionary, CValue& value) = 0;
  // Replaces the display text in value by its code.
  virtual bool GetLookupKey(int32_t dictionary, CValue& value) = 0;
};

}  // namespace KvDb2
