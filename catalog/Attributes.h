#pragma once
// The attributes of one catalog element and the readers that check them.
// Names and values are code page 1251; the object id goes into error texts.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace KvMeta {

using CAttributes = std::map<std::string, std::string, std::less<>>;

// The value of the attribute, or null when the element does not carry it.
const char* FindAttribute(const CAttributes& attributes, std::string_view name);

// atoi, but a result of 0 only from the exact text "0": a server typo such as
// "00" or "x" must not silently become zero. Leading blanks and trailing
// characters after the digits are accepted; values beyond 32 bits saturate.
bool ParseInteger(const char* text, int32_t& out);

// A present value replaces the target, an absent optional one leaves it; an
// absent mandatory one fails with "Missing mandatory attribute".
void LoadStringAttr(const char* value, std::string& target, bool mandatory,
                    std::string_view objectId);

// As above; the value must also parse and lie in minimum..maximum. The target
// is written only when every check passes.
void LoadIntAttr(const char* value, int32_t& target, bool mandatory, std::string_view objectId,
                 int32_t minimum, int32_t maximum);

}  // namespace KvMeta
