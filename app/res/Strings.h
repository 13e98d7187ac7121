#pragma once
// The string table.

#include <string>

// The text of a string id; empty for an id the table does not hold.
std::wstring LoadResourceString(int id);
