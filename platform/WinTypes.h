#pragma once
// The few handle and integer types of the original platform that our own
// interfaces keep, so that callers read as they would there.

#include <cstdint>

using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using UINT = unsigned int;
using HWND = void*;
using HMODULE = void*;

// A time-out that never runs out.
constexpr DWORD INFINITE = 0xFFFFFFFF;

// A rectangle that covers left..right-1 and top..bottom-1: right and bottom
// lie just outside, for windows and drawing alike.
struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  friend bool operator==(const RECT&, const RECT&) = default;
};
