/*
 * Reads KV_REQUIRE_DISPLAY: unset, empty or starting with '0' means no display is required.
 */
#include "tests/support/DisplayRequired.h"

#include <cstdlib>

namespace KvTest {

bool DisplayRequired() {
  const char* required = std::getenv("KV_REQUIRE_DISPLAY");
  return required != nullptr && *required != '\0' && *required != '0';
}

}  // namespace KvTest
