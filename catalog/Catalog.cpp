/*
 * Holds the catalog's objects in three views kept in step: m_objects owns them in load order,
 * m_byId finds them by id, and m_index groups them by kind then type. AddObject appends to all
 * three, and DropObjectsFrom removes from all three from the back. Load rebuilds from scratch: it
 * clears, parses, adds the markets dictionary, post-processes, checks and ranks. Extend parses
 * into what is already held and post-processes only the new objects. Both undo a failed parse.
 */
#include "catalog/Catalog.h"

#include "catalog/Block.h"
#include "catalog/Dictionary.h"
#include "catalog/KvMetaParser.h"
#include "catalog/KvMetaResourceParser.h"
#include "catalog/Market.h"
#include "catalog/MetaError.h"
#include "catalog/TableDef.h"
#include "foundation/Exception.h"
#include "platform/CodePage1251.h"
#include "platform/ReadOnlyFile.h"
#include "platform/Utf8.h"

namespace KvMeta {

namespace {
const char kMarketsDictionary[] = "markets";

const wchar_t kLoadWhere[] = L"KvMeta::CCatalog::LoadFile";
const wchar_t kBufferResourceWhere[] = L"KvMeta::CCatalog::LoadBufferResource";
const wchar_t kAddFromResourceWhere[] = L"KvMeta::CCatalog::AddFromResource";

// The file is read in pieces of this size; it is never held whole.
constexpr size_t kChunkBytes = 4096;

void ParseOrThrow(CKvMetaParser& parser, const char* data, size_t length) {
  // Gives a parser failure the load's where and the parser's own error text.
  if (!parser.Parse(data, length)) throw Win32::CException(kLoadWhere, parser.GetErrorText());
}

void ParseFinalOrThrow(CKvMetaParser& parser) {
  if (!parser.ParseFinal()) throw Win32::CException(kLoadWhere, parser.GetErrorText());
}

// A whole document in one piece; a malformed one fails with the given where.
void ParseWholeOrThrow(CExpatParser& parser, const char* data, size_t length, const wchar_t* where) {
  // ParseFinal runs only when Parse succeeded; either failure throws with the caller's where.
  if (!parser.Parse(data, length) || !parser.ParseFinal())
    throw Win32::CException(where, parser.GetErrorText());
}

bool HasParent(const CCatalogObject& object, const char* parent) {
  // A null parent matches every object.
  return parent == nullptr || object.GetParents().Contains(parent);
}
}  // namespace

CCatalog::CCatalog() = default;

CCatalog::~CCatalog() { Clear(); }

void CCatalog::Clear() {
  // The ranked list and both maps hold raw pointers into m_objects, so they are emptied before the
  // owning vector.
  m_ranked.clear();
  m_byId.clear();
  m_index.clear();
  m_objects.clear();
}

void CCatalog::LoadFile(std::string_view path) {
  Load([&](CKvMetaParser& parser) {
    // The path arrives in code page 1251 and is converted to UTF-8 for the file.
    Platform::CReadOnlyFile file(Platform::WideToUtf8(Platform::Cp1251ToWide(path)));
    if (!file.IsOpen())
      throw Win32::CException(kLoadWhere, L"catalog file not found: " + Platform::Cp1251ToWide(path));
    char chunk[kChunkBytes];
    for (;;) {
      const ssize_t n = file.ReadChunk(chunk, sizeof chunk);
      if (n < 0) throw Win32::CException(kLoadWhere, L"cannot read catalog file");
      if (n > 0) ParseOrThrow(parser, chunk, static_cast<size_t>(n));
      // A short read ends the loop. For a file whose size is an exact multiple of 4096, one more
      // read returns 0, which is not parsed and ends it. Example: 8192 bytes takes two full reads,
      // then one empty read.
      if (static_cast<size_t>(n) != kChunkBytes) break;
    }
    ParseFinalOrThrow(parser);
  });
}

void CCatalog::LoadFile(const char* buffer, size_t length) {
  Load([&](CKvMetaParser& parser) { ParseWholeOrThrow(parser, buffer, length, kLoadWhere); });
}

void CCatalog::LoadBufferResource(const char* buffer, size_t length) {
  // Extend has already rolled back when this catch runs. It rewraps only Win32::CException,
  // keeping its message under this where; other exceptions pass through unchanged.
  try {
    Extend([&] {
      CKvMetaParser parser(*this, false);
      ParseWholeOrThrow(parser, buffer, length, kBufferResourceWhere);
    });
  } catch (const Win32::CException& e) {
    throw Win32::CException(kBufferResourceWhere, e.GetWhat());
  }
}

void CCatalog::AddFromResource(const char* buffer, size_t length) {
  Extend([&] {
    CKvMetaResourceParser parser(*this);
    ParseWholeOrThrow(parser, buffer, length, kAddFromResourceWhere);
  });
}

std::unique_ptr<CCatalogObject> CCatalog::CreateObjectForSection(std::string_view section) {
  if (section == "acronyms") return std::make_unique<CAcronym>();
  if (section == "dictionaries") return std::make_unique<CDictionary>();
  if (section == "blocks") return std::make_unique<CBlock>();
  if (section == "markets") return std::make_unique<CMarket>();
  if (section == "tables") return std::make_unique<CTableDef>();
  if (section == "transactions") return std::make_unique<CTransactionDef>();
  return nullptr;
}

void CCatalog::Load(const std::function<void(CKvMetaParser&)>& parse) {
  // Clearing first means the parse sees no old objects, so an id from the previous catalog cannot
  // count as a duplicate.
  Clear();
  try {
    CKvMetaParser parser(*this, true);
    parse(parser);
    // The markets dictionary is added after parsing, so a document that defines its own "markets"
    // object fails as a duplicate.
    AddMarketsDictionary();
    PostProcess();
    CheckCatalog();
    Rank();
  } catch (...) {
    // Half a catalog is unchecked (unsorted structures, dangling links), so
    // nothing of it is kept; the empty version makes the next login fetch
    // the whole catalog again.
    Clear();
    m_version = kEmptyVersion;
    throw;
  }
}

void CCatalog::Extend(const std::function<void()>& parse) {
  const size_t count = m_objects.size();
  // The copy is taken before parsing because Rank replaces m_ranked. count marks where the new
  // objects begin.
  std::vector<const CCatalogObject*> ranked = m_ranked;
  try {
    parse();
    // Only the added objects are post-processed, but the check and the ranking cover the whole
    // catalog.
    PostProcess(count);
    CheckCatalog();
    Rank();
  } catch (...) {
    DropObjectsFrom(count);
    m_ranked = std::move(ranked);
    throw;
  }
}

void CCatalog::DropObjectsFrom(size_t count) {
  while (m_objects.size() > count) {
    const CCatalogObject& object = *m_objects.back();
    m_byId.erase(object.GetId());
    // Objects join their index list in load order, so the last one is at its end.
    const auto byKind = m_index.find(object.GetKind());
    // These look-ups are not checked for end, so they depend on every held object having been
    // registered through AddObject.
    const auto byType = byKind->second.find(object.GetType());
    byType->second.pop_back();
    if (byType->second.empty()) byKind->second.erase(byType);
    if (byKind->second.empty()) m_index.erase(byKind);
    m_objects.pop_back();
  }
}

void CCatalog::AddObject(std::unique_ptr<CCatalogObject> object) {
  // The duplicate check comes before any insertion, so a refused object leaves all three views
  // untouched and is freed with its unique_ptr.
  if (m_byId.find(object->GetId()) != m_byId.end())
    ThrowObjectError(L"KvMeta::CCatalog::AddObject", *object, L"Duplicate catalog object found");
  CCatalogObject* added = object.get();
  m_objects.push_back(std::move(object));
  m_byId.emplace(added->GetId(), added);
  // operator[] creates the kind's and the type's entries the first time they are used.
  m_index[added->GetKind()][added->GetType()].push_back(added);
}

void CCatalog::AddMarketsDictionary() {
  auto markets = std::make_unique<CDictionary>();
  markets->LoadAttributes(kMarketsDictionary, {{"type", "2"}});
  CDictionary* dictionary = markets.get();
  AddObject(std::move(markets));
  // The loop also meets the new dictionary itself, but the kind test skips it.
  for (const auto& object : m_objects)
    if (object->GetKind() == KindMarket)
      dictionary->AddEntry(object->GetId(), object->GetDisplayName());
}

const CCatalogObject* CCatalog::FindObject(std::string_view id, int kind) const {
  const auto it = m_byId.find(id);
  if (it == m_byId.end()) return nullptr;
  // An object of the wrong kind gives null, the same as an unknown id.
  if (kind != KindAny && it->second->GetKind() != kind) return nullptr;
  return it->second;
}

void CCatalog::GetObjects(int kind, int32_t type, const char* parent,
                          std::vector<const CCatalogObject*>& out) const {
  out.clear();
  // A linear scan over every object in load order, so the output keeps load order.
  for (const auto& object : m_objects) {
    if (kind != KindAny && object->GetKind() != kind) continue;
    if (type != 0 && object->GetType() != type) continue;
    if (!HasParent(*object, parent)) continue;
    out.push_back(object.get());
  }
}

void CCatalog::GetObjectsOfKind(int kind, std::vector<const CCatalogObject*>& out) const {
  GetObjects(kind, 0, nullptr, out);
}

void CCatalog::GetIndexedObjects(int kind, int32_t type, const char* parent,
                                 std::vector<const CCatalogObject*>& out) const {
  out.clear();
  // The index is keyed exactly, so a kind of 0 or a type of 0 finds only objects stored under 0,
  // not any kind or type. Only the parent keeps null as "any".
  const auto byKind = m_index.find(kind);
  if (byKind == m_index.end()) return;
  const auto byType = byKind->second.find(type);
  if (byType == byKind->second.end()) return;
  for (const CCatalogObject* object : byType->second)
    if (HasParent(*object, parent)) out.push_back(object);
}

}  // namespace KvMeta
