// The catalog the server sends: any document must load, check and rank, or
// be refused with an exception that leaves the catalog empty; a loaded
// catalog answers every look-up. The same document added to a loaded catalog
// (LoadBufferResource, AddFromResource) is taken whole or leaves the catalog
// as it was.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "catalog/Catalog.h"
#include "foundation/Exception.h"

namespace {

// What documents are added to: acronyms to build on, a dictionary, a block,
// a market, and the tables the option calculation tables extend.
const char kBase[] = R"(<catalog ver="000001.00">
 <acronyms><ID fieldtype="9"/><PRICE fieldtype="5"/><NAME fieldtype="2" length="20"/>
  <SIDE fieldtype="9" linked="SIDES"/></acronyms>
 <dictionaries><SIDES><entry id="1" name="Buy"/></SIDES></dictionaries>
 <blocks><TRADING/></blocks>
 <markets><MICEX/></markets>
 <tables>
  <QUOTES_PSFU type="4"><struct><ID num="0"/><PRICE num="1"/></struct></QUOTES_PSFU>
  <QUOTES_PSOP type="4"><struct><ID num="0"/><SIDE num="1"/></struct></QUOTES_PSOP>
  <PORTFOLIO_PSFU type="5"><struct><ID num="0"/><NAME num="1"/></struct></PORTFOLIO_PSFU>
 </tables>
</catalog>)";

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

// Every object in load order, then the ranked tables.
std::vector<const KvMeta::CCatalogObject*> Contents(const KvMeta::CCatalog& catalog) {
  std::vector<const KvMeta::CCatalogObject*> contents;
  for (int i = 0; i < catalog.GetObjectCount(); ++i) contents.push_back(catalog.GetObject(i));
  contents.push_back(nullptr);
  for (const KvMeta::CCatalogObject* table : catalog.GetRankedObjects()) contents.push_back(table);
  return contents;
}

void AddToBase(void (KvMeta::CCatalog::*add)(const char*, size_t), const char* text, size_t size) {
  KvMeta::CCatalog catalog;
  catalog.SetStrictCheck(false);
  catalog.LoadFile(kBase, sizeof kBase - 1);
  const auto before = Contents(catalog);
  try {
    (catalog.*add)(text, size);
  } catch (const Win32::CException&) {
    if (Contents(catalog) != before) abort();
  }
  LookUpAll(catalog);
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
  AddToBase(&KvMeta::CCatalog::LoadBufferResource, text, size);
  AddToBase(&KvMeta::CCatalog::AddFromResource, text, size);
  return 0;
}
