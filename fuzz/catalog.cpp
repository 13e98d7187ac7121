// The catalog the server sends: any document must load, check and rank, or
// be refused with an exception that leaves the catalog empty; a loaded
// catalog answers every look-up.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "catalog/Catalog.h"
#include "foundation/Exception.h"

namespace {

void LookUpAll(const KvMeta::CCatalog& catalog) {
  std::vector<const KvMeta::CCatalogObject*> found;
  for (int i = 0; i < catalog.GetObjectCount(); ++i) {
    const KvMeta::CCatalogObject* object = catalog.GetObject(i);
    if (catalog.FindObject(object->GetId()) != object) abort();
    catalog.GetObjects(object->GetKind(), object->GetType(), object->GetId().c_str(), found);
    catalog.GetIndexedObjects(object->GetKind(), object->GetType(), object->GetId().c_str(), found);
  }
  for (int kind = 0; kind <= 8; ++kind) catalog.GetObjectsOfKind(kind, found);
  for (const KvMeta::CCatalogObject* table : catalog.GetRankedObjects())
    if (table == nullptr || catalog.FindObject(table->GetId()) != table) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  // The terminal loads without the strict structure check; the check has its
  // own faults to find, so both ways are run.
  for (const bool strict : {false, true}) {
    KvMeta::CCatalog catalog;
    catalog.SetStrictCheck(strict);
    try {
      catalog.LoadFile(text, size);
    } catch (const Win32::CException&) {
      if (catalog.GetObjectCount() != 0 || !catalog.GetRankedObjects().empty()) abort();
      continue;
    }
    LookUpAll(catalog);
  }
  return 0;
}
