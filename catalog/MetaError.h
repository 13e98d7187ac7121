#pragma once
// Every catalog failure names the offending object in its message, so the
// server's catalog authors can find it: "<id>: <message>".

#include <string>
#include <string_view>

namespace KvMeta {

class CCatalogObject;

// Throws Win32::CException(where, name + L": " + message).
[[noreturn]] void ThrowMetaError(const wchar_t* where, std::wstring_view name,
                                 std::wstring_view message);

// The object's id (code page 1251) converted to wide text is the name.
[[noreturn]] void ThrowObjectError(const wchar_t* where, const CCatalogObject& object,
                                   std::wstring_view message);

// The same with a bare code page 1251 id, for readers that run before the
// object is complete.
[[noreturn]] void ThrowIdError(const wchar_t* where, std::string_view id,
                               std::wstring_view message);

}  // namespace KvMeta
