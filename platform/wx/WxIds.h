#pragma once
// The terminal's command and control ids keep their numbers everywhere in the
// logic and in its files; wx refuses ids of 32767 and above, so those are
// mapped to free numbers below it where they meet wx, and back.

namespace Platform {

// 327xx becomes 27xx, 40000 + i (menu actions) 20000 + i, the framework's
// own commands wx's standard ids, the framework's window and layout ids
// 59xxx 29xxx. Ids below 32767 stay.
int ToWxId(int id);
// The inverse of ToWxId.
int FromWxId(int wxId);

}  // namespace Platform
