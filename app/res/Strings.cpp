/*
 * Holds the program's few strings as fixed id and text pairs.
 */
#include "app/res/Strings.h"

#include "app/res/Resource.h"

namespace {

struct StringEntry { int id; const wchar_t* text; };
const StringEntry kStrings[] = {
    {IDS_APP_TITLE, L"KvClient"},   {IDS_AFX_TITLE, L"KvClient"},        {IDS_READY, L"Ready"},
    {IDS_MENU_FILE, L"Файл"},       {IDS_MENU_TRADING, L"Торговля"},
};

}  // namespace

// Copies the first matching text; an unknown id gives an empty string.
std::wstring LoadResourceString(int id) {
  for (const auto& entry : kStrings)
    if (entry.id == id) return entry.text;
  return {};
}
