/*
 * Checks the attribute readers against tables of cases. Each case runs a reader on a fresh target
 * and compares both the result and whether the target changed. CatchError turns a thrown error
 * into a where/what pair that can be compared and printed.
 */
#include "catalog/Attributes.h"

#include <gtest/gtest.h>

#include "tests/catalog/ThrownError.h"

using KvMeta::LoadIntAttr;
using KvMeta::LoadStringAttr;
using KvMeta::ParseInteger;
using KvTest::CatchError;
using KvTest::ThrownError;

// value is what an accepted parse must store, and a rejected text leaves the 555 sentinel
// untouched. Zero is accepted only as the exact text "0". Leading spaces before other digits and
// trailing junk after them are allowed, and "99999999999" is clamped to 2147483647.
struct ParseCase { const char* text; bool accepted; int32_t value; };
const ParseCase kParseCases[] = {
    {"0", true, 0},          {"12", true, 12},       {"-7", true, -7},
    {"  42", true, 42},      {"12x", true, 12},      {"00", false, 0},
    {" 0", false, 0},        {"x", false, 0},        {"", false, 0},
    {"-0", false, 0},        {"\xE0" "5", false, 0},  {"99999999999", true, 2147483647},
};

TEST(Attributes, ParseIntegerAcceptsZeroOnlyAsExactText) {
  for (const auto& c : kParseCases) {
    int32_t value = 555;
    EXPECT_EQ(ParseInteger(c.text, value), c.accepted) << c.text;
    EXPECT_EQ(value, c.accepted ? c.value : 555) << c.text;
  }
}

struct IntCase { const char* value; bool mandatory; const wchar_t* what; int32_t result; };
// LoadIntAttr is called with the range 1..10, so "0" and "11" fall outside it while "10" is
// accepted inclusively. Every refused case, and the absent optional one, leaves the target at 3.
const IntCase kIntCases[] = {
    {nullptr, false, nullptr, 3},
    {nullptr, true, L"OBJ: Missing mandatory attribute", 3},
    {"1", true, nullptr, 1},
    {"0", false, L"OBJ: Value out of range in attribute", 3},
    {"11", false, L"OBJ: Value out of range in attribute", 3},
    {"ab", false, L"OBJ: Invalid number in attribute", 3},
    {"10", false, nullptr, 10},
};

TEST(Attributes, IntegerReaderChecksPresenceNumberAndRange) {
  for (const auto& c : kIntCases) {
    int32_t target = 3;
    const auto thrown = CatchError([&] { LoadIntAttr(c.value, target, c.mandatory, "OBJ", 1, 10); });
    if (c.what == nullptr)
      EXPECT_EQ(thrown.where, L"(nothing thrown)") << (c.value ? c.value : "null");
    else
      EXPECT_EQ(thrown, (ThrownError{L"KvMeta::LoadIntAttr", c.what}));
    EXPECT_EQ(target, c.result);
  }
}

TEST(Attributes, StringReaderKeepsDefaultWhenOptionalIsAbsent) {
  std::string target = "default";
  LoadStringAttr(nullptr, target, false, "OBJ");
  EXPECT_EQ(target, "default");
  // An empty but present value still overwrites the default; only a null value counts as absent.
  LoadStringAttr("", target, false, "OBJ");
  EXPECT_EQ(target, "");
  EXPECT_EQ(CatchError([&] { LoadStringAttr(nullptr, target, true, "\xC0\xC1"); }),
            (ThrownError{L"KvMeta::LoadStringAttr", L"\u0410\u0411: Missing mandatory attribute"}));
}
