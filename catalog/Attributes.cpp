/*
 * Looks attributes up by name in an element's map and reads them into string or integer members.
 * An absent mandatory value, an unparseable number or an out-of-range one becomes an error naming
 * the object's id.
 */
#include "catalog/Attributes.h"

#include <cstring>

#include "catalog/MetaError.h"
#include "platform/NumberText.h"

namespace KvMeta {

namespace {
const wchar_t kMissingMandatory[] = L"Missing mandatory attribute";
const wchar_t kInvalidNumber[] = L"Invalid number in attribute";
const wchar_t kOutOfRange[] = L"Value out of range in attribute";
}  // namespace

const char* FindAttribute(const CAttributes& attributes, std::string_view name) {
  // The map's transparent comparator lets a string_view be looked up without building a string.
  // The returned pointer lives only as long as the map's entry.
  const auto it = attributes.find(name);
  return it == attributes.end() ? nullptr : it->second.c_str();
}

bool ParseInteger(const char* text, int32_t& out) {
  const int32_t value = Platform::ParseInt32(text);
  // Example: "00" and "x" both parse to 0 but are not exactly "0", so they fail, while "7" gives
  // 7.
  if (value == 0 && std::strcmp(text, "0") != 0) return false;
  out = value;
  return true;
}

void LoadStringAttr(const char* value, std::string& target, bool mandatory,
                    std::string_view objectId) {
  if (value == nullptr) {
    if (mandatory) ThrowIdError(L"KvMeta::LoadStringAttr", objectId, kMissingMandatory);
    return;
  }
  target = value;
}

void LoadIntAttr(const char* value, int32_t& target, bool mandatory, std::string_view objectId,
                 int32_t minimum, int32_t maximum) {
  if (value == nullptr) {
    if (mandatory) ThrowIdError(L"KvMeta::LoadIntAttr", objectId, kMissingMandatory);
    return;
  }
  int32_t number = 0;
  // The parse is checked before the range, and the target is written only after both pass. A
  // failure therefore leaves the member as it was.
  if (!ParseInteger(value, number)) ThrowIdError(L"KvMeta::LoadIntAttr", objectId, kInvalidNumber);
  if (number < minimum || number > maximum)
    ThrowIdError(L"KvMeta::LoadIntAttr", objectId, kOutOfRange);
  target = number;
}

}  // namespace KvMeta
