/*
 * Copies kSampleCatalogBytes into a string whose length is kSampleCatalogBytesSize, so zero bytes
 * inside the catalog are kept.
 */
#include "tests/peer/SampleCatalog.h"

#include <cstddef>

namespace KvTest {

extern const unsigned char kSampleCatalogBytes[];
extern const size_t kSampleCatalogBytesSize;

std::string SampleCatalogXml() {
  return std::string(reinterpret_cast<const char*>(kSampleCatalogBytes), kSampleCatalogBytesSize);
}

}  // namespace KvTest
