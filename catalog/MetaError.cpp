/*
 * Builds and throws the catalog's exceptions, whose text is the object name, a colon and the
 * message, for example "QUOTES: dictionary key is unknown field".
 */
#include "catalog/MetaError.h"

#include "catalog/CatalogObject.h"
#include "foundation/Exception.h"
#include "platform/CodePage1251.h"

namespace KvMeta {

void ThrowMetaError(const wchar_t* where, std::wstring_view name, std::wstring_view message) {
  std::wstring what(name);
  what += L": ";
  what += message;
  throw Win32::CException(where, std::move(what));
}

void ThrowObjectError(const wchar_t* where, const CCatalogObject& object,
                      std::wstring_view message) {
  ThrowIdError(where, object.GetId(), message);
}

void ThrowIdError(const wchar_t* where, std::string_view id, std::wstring_view message) {
  // The CP1251 id is widened before it is joined to the message.
  ThrowMetaError(where, Platform::Cp1251ToWide(id), message);
}

}  // namespace KvMeta
