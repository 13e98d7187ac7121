/*
 * Checks CValue, a tagged value holding one of the VARTYPE tags used here (empty, null, 32- and
 * 64-bit integers, doubles, dates and text) and converting between them. The tests start with
 * construction, copying and moving, where a text may be owned or only referenced. They go on to
 * the text forms, written into a per-thread scratch buffer, then numeric conversions and
 * ChangeType, then ordering. Last come the serialised form, made of a 2-byte tag, a 4-byte size
 * and the payload, and the string pool behind owned texts, including its use from two threads.
 */
#include "foundation/Value.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Exception.h"
#include "platform/Locale.h"

namespace {

std::string Bytes(const CValue& value) {
  // Sizes the buffer with GetSerializedSize and requires Serialize to fill exactly that much.
  std::string out(value.GetSerializedSize(), '\0');
  EXPECT_EQ(value.Serialize(out.data(), out.size()), out.size());
  return out;
}

CValue Null() {
  // A default CValue is empty rather than null, so a null is made by changing the tag.
  CValue value;
  value.ChangeType(VT_NULL);
  return value;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Construction and state

TEST(Value, ConstructorsGiveTheirTags) {
  struct Case { CValue value; VARTYPE type; };
  // A null char pointer gives an empty value rather than a text, and long long maps to the 64-bit
  // tags.
  const Case cases[] = {
      {CValue(), VT_EMPTY},      {CValue(5), VT_I4},      {CValue(5u), VT_UI4},
      {CValue(int64_t{5}), VT_I8}, {CValue(uint64_t{5}), VT_UI8}, {CValue(5LL), VT_I8},
      {CValue(5ULL), VT_UI8},    {CValue(2.5), VT_R8},    {CValue("x"), VT_BSTR},
      {CValue(static_cast<const char*>(nullptr)), VT_EMPTY},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.GetType(), c.type) << c.value.ToText();
  EXPECT_TRUE(CValue().IsEmpty());
  EXPECT_TRUE(Null().IsNull());
  EXPECT_FALSE(Null().HasValue());
  EXPECT_TRUE(CValue(0).HasValue());
}

TEST(Value, ClearOfTextLeavesTheSharedEmptyText) {
  CValue value("abc");
  const CValue other("");
  // Clearing a text keeps the text tag and points at the one empty text every "" value shares,
  // whose size of 1 is its zero. Clearing a number keeps its tag and sets it to 0.
  value.Clear();
  EXPECT_EQ(value.GetType(), VT_BSTR);
  ASSERT_NE(value.ToText(), nullptr);
  EXPECT_STREQ(value.ToText(), "");
  EXPECT_EQ(value.GetDataSize(), 1u);
  EXPECT_EQ(value.GetData(), other.GetData());
  CValue number(42);
  number.Clear();
  EXPECT_EQ(number.GetType(), VT_I4);
  EXPECT_EQ(number.ToInt32(), 0);
}

TEST(Value, CopiesOwnTheirTextAndReferencesKeepThePointer) {
  const char text[] = "quote";
  // The third argument chooses between copying the text (true) and referring to the caller's bytes
  // (false). A copy of a reference owns its own bytes, and a copied part of length 2 holds "qu"
  // with size 3 for its zero.
  const CValue referenced(text, -1, false);
  EXPECT_EQ(referenced.GetData(), text);
  const CValue copy(referenced);
  EXPECT_NE(copy.GetData(), text);
  EXPECT_STREQ(copy.ToText(), "quote");
  const CValue part(text, 2, true);
  EXPECT_STREQ(part.ToText(), "qu");
  EXPECT_EQ(part.GetDataSize(), 3u);
}

TEST(Value, AssignmentFromATextTheTargetOwnsIsSafe) {
  CValue target("a text long enough to matter");
  const CValue view(target.ToText(), -1, false);
  // Both the view and the self-assignment read from the very buffer the target is about to give
  // up, so the text must be taken before that buffer is freed.
  target = view;
  EXPECT_STREQ(target.ToText(), "a text long enough to matter");
  CValue& self = target;
  target = self;
  EXPECT_STREQ(target.ToText(), "a text long enough to matter");
}

// A long text comes from the heap (a freed one is caught by the sanitizer); a
// short one from the pool, whose freed block the next text of its size reuses.
TEST(Value, MoveAssignmentOfAReferenceIntoTheTargetsOwnTextKeepsTheText) {
  const std::string texts[] = {std::string(2000, 'L'), "short text"};
  for (const std::string& text : texts) {
    CValue target(text.c_str());
    // The reference points into the target's own text. The reuser that follows asks for a block of
    // the same size, which would reuse a freed block and overwrite the result if the target still
    // pointed into it.
    target = CValue(target.ToText(), -1, false);
    const CValue reuser(std::string(text.size(), 'x').c_str());
    EXPECT_EQ(std::string(target.ToText()), text);
    // A reference to the tail: the result holds that tail on its own.
    target = CValue(target.ToText() + 5, -1, false);
    // This reuser matches the size of the tail, so it would land on the block the assignment
    // freed.
    const CValue reuser2(std::string(text.size() - 5, 'y').c_str());
    EXPECT_EQ(std::string(target.ToText()), text.substr(5));
    CValue reference(target.ToText(), -1, false);
    // Moving a reference to the target's own text must leave the target holding that text, just as
    // a copy would.
    target = std::move(reference);
    EXPECT_EQ(std::string(target.ToText()), text.substr(5));
  }
}

TEST(Value, MoveTakesTheTextAndLeavesAnEmptyText) {
  CValue source("moved");
  const void* data = source.GetData();
  // A move hands over the data pointer itself and leaves the source holding the shared empty text.
  // Growing the vector then moves every value again.
  CValue target(std::move(source));
  EXPECT_EQ(target.GetData(), data);
  EXPECT_STREQ(source.ToText(), "");  // NOLINT(bugprone-use-after-move): the state is defined
  std::vector<CValue> values;
  for (int i = 0; i < 100; ++i) values.emplace_back(std::to_string(i).c_str());
  EXPECT_STREQ(values[42].ToText(), "42");
}

TEST(Value, TextsOf64KiBAndMoreKeepTheirLength) {
  const std::string big(70000, 'x');
  // 70000 is above what 16 bits can count, so any length kept in 16 bits would cut the text short.
  // Serialised, it takes 2 + 4 + 70000 + 1 bytes.
  const CValue value(big.c_str(), static_cast<int32_t>(big.size()), true);
  EXPECT_EQ(std::strlen(value.ToText()), big.size());
  EXPECT_EQ(value.GetDataSize(), big.size() + 1);
  const CValue copy(value);
  EXPECT_EQ(std::string(copy.ToText()), big);
  CValue back;
  const std::string bytes = Bytes(value);
  EXPECT_EQ(bytes.size(), 6 + big.size() + 1);
  EXPECT_EQ(back.Deserialize(bytes.data(), bytes.size()), bytes.size());
  EXPECT_EQ(std::string(back.ToText()), big);
}

TEST(Value, RawConstructionChecksTagAndSize) {
  const int32_t four = -7;
  EXPECT_EQ(CValue(VT_I4, &four, 4).ToInt32(), -7);
  const double eight = 2.5;
  EXPECT_EQ(CValue(VT_R8, &eight, 8).ToDouble(), 2.5);
  // A text stops at its first zero within the given size, or takes the whole size when there is
  // none. The size must match the tag, and a null pointer with a non-zero size or an unknown tag
  // throws.
  EXPECT_STREQ(CValue(VT_BSTR, "abc\0zzzzzz", 10).ToText(), "abc");
  EXPECT_STREQ(CValue(VT_BSTR, "abcdef", 2).ToText(), "ab");  // no zero within the size
  EXPECT_EQ(CValue(VT_NULL, nullptr, 0).GetType(), VT_NULL);
  EXPECT_THROW(CValue(VT_I4, &eight, 8), Win32::CException);
  EXPECT_THROW(CValue(VT_R8, &four, 4), Win32::CException);
  EXPECT_THROW(CValue(VT_I8, nullptr, 8), Win32::CException);
  EXPECT_THROW(CValue(VT_BSTR, nullptr, 3), Win32::CException);
  EXPECT_THROW(CValue(static_cast<VARTYPE>(99), &eight, 8), Win32::CException);
}

TEST(Value, TypeSizes) {
  // A text's size counts its terminating zero, so 5 characters take 6; a null has no size and no
  // data.
  EXPECT_EQ(CValue::GetTypeSize(VT_I4, 0), 4u);
  EXPECT_EQ(CValue::GetTypeSize(VT_UI4, 0), 4u);
  EXPECT_EQ(CValue::GetTypeSize(VT_DATE, 0), 8u);
  EXPECT_EQ(CValue::GetTypeSize(VT_UI8, 0), 8u);
  EXPECT_EQ(CValue::GetTypeSize(VT_BSTR, 5), 6u);
  EXPECT_EQ(CValue::GetTypeSize(VT_NULL, 5), 0u);
  EXPECT_EQ(Null().GetData(), nullptr);
}

// Text forms

struct DoubleText { double value; const char* text; };
// Decimals fall as the integer part grows, and trailing zeros are then trimmed, so 1e-7 rounds to
// "0" and -0.0 prints without a sign. Up to 63 characters print in full; beyond that the exponent
// form is used.
const DoubleText kDoubleTexts[] = {
    {0.0, "0"},
    {-0.0, "0"},
    {0.1, "0.1"},
    {100.0, "100"},
    {2.5, "2.5"},
    {3.0, "3"},
    {-0.000001, "-0.000001"},
    {1e-7, "0"},
    {1234567890.5, "1234567890.5"},      // five decimals, then trimmed
    {123456789012.5, "123456789012.5"},  // three decimals, then trimmed
    {99999999999999.9, "99999999999999.9"},
    {1e15, "1000000000000000"},
    {-25e14, "-2500000000000000"},
    {1e62, "100000000000000003502199685943161173046080317798311825604870144"},  // 63 characters
    {1e300, "1e+300"},  // a fixed text would not fit; the exponent form does
    {-1.5e200, "-1.5e+200"},
    {std::numeric_limits<double>::infinity(), "inf"},
};

TEST(ValueText, DoublesTrimTrailingZerosAndStayBounded) {
  for (const auto& c : kDoubleTexts) EXPECT_STREQ(CValue(c.value).ToText(), c.text) << c.value;
}

struct ValueTextCase { CValue value; const char* text; };

TEST(ValueText, IntegersEmptyAndNull) {
  // The extreme integers print exactly, and both empty and null print as "".
  const ValueTextCase cases[] = {
      {CValue(-5), "-5"},
      {CValue(std::numeric_limits<int32_t>::min()), "-2147483648"},
      {CValue(4294967295u), "4294967295"},
      {CValue(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {CValue(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
      {CValue(), ""},
      {Null(), ""},
      {CValue("as stored"), "as stored"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.value.ToText(), c.text);
}

TEST(ValueText, DatesPrintDayFirstOrTheFallback) {
  // 39877 is the day number of 5 March 2009. A value too large, too negative or NaN prints the
  // fallback day instead.
  CValue date(39877.0);  // 5 March 2009
  ASSERT_TRUE(date.ChangeType(VT_DATE));
  EXPECT_STREQ(date.ToText(), "05.03.2009");
  for (double rejected : {1e7, -1e6, kNaN}) {
    CValue bad(rejected);
    bad.ChangeType(VT_DATE);
    EXPECT_STREQ(bad.ToText(), "01.01.1970") << rejected;
  }
}

TEST(ValueText, GroupedForms) {
  // Commas go in every three digits of the integer part only, with the sign kept outside the
  // groups. The exponent form and texts are returned unchanged.
  const ValueTextCase cases[] = {
      {CValue(-1234.5), "-1,234.5"},
      {CValue(999), "999"},
      {CValue(-123), "-123"},
      {CValue(1234), "1,234"},
      {CValue(-1234), "-1,234"},
      {CValue(1234567.25), "1,234,567.25"},
      {CValue(std::numeric_limits<int32_t>::min()), "-2,147,483,648"},
      {CValue(std::numeric_limits<uint64_t>::max()), "18,446,744,073,709,551,615"},
      {CValue(1e300), "1e+300"},
      {CValue("1234"), "1234"},  // texts are returned as stored
      {CValue(), ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.value.ToGroupedText(), c.text) << c.text;
}

TEST(ValueText, LongGroupedNumberStaysInsideTheScratch) {
  const char* text = CValue(1e62).ToGroupedText();
  // The 63 digits of 1e62 get (63 - 1) / 3 = 20 commas and still stay below half the scratch
  // buffer. The negative twin, one character longer, comes back in exponent form.
  EXPECT_EQ(std::strlen(text), 63 + 20u);
  EXPECT_EQ(std::string(text, 8), "100,000,");
  EXPECT_STREQ(CValue(-1e62).ToGroupedText(), "-1e+62");
  EXPECT_LT(std::strlen(text), CValue::kScratchHalf);
}

TEST(ValueText, LocaleFormUsesTheUserDecimalSeparatorForDoublesOnly) {
  // Only doubles take the user's decimal separator. The item is reset to "" at the end so later
  // tests do not inherit it.
  Platform::SetUserLocaleItem(LOCALE_SDECIMAL, L",");
  EXPECT_STREQ(CValue(1234.5).ToLocaleText(), "1234,5");
  EXPECT_STREQ(CValue(-0.25).ToLocaleText(), "-0,25");
  EXPECT_STREQ(CValue(1234).ToLocaleText(), "1234");
  EXPECT_STREQ(CValue("1.5").ToLocaleText(), "1.5");
  Platform::SetUserLocaleItem(LOCALE_SDECIMAL, L".");
  EXPECT_STREQ(CValue(1234.5).ToLocaleText(), "1234.5");
  Platform::SetUserLocaleItem(LOCALE_SDECIMAL, L"");
}

TEST(ValueText, ScratchIsPerThread) {
  // ToText returns a pointer into this thread's scratch buffer. Another thread's call writes into
  // its own buffer, so this text is still intact afterwards.
  const char* mine = CValue(5).ToText();
  std::thread other([] { EXPECT_STREQ(CValue(77777).ToText(), "77777"); });
  other.join();
  EXPECT_STREQ(mine, "5");
  EXPECT_EQ(mine, CValue::GetTextScratch());
}

// Conversions

struct TextNumber { const char* text; int32_t i32; uint32_t u32; int64_t i64; uint64_t u64; double r8; };
// Leading spaces are skipped and parsing stops at the first byte that does not fit, so "12abc"
// gives 12. Signed results saturate, while unsigned 32-bit results wrap, as " -42" gives 2^32 -
// 42. Integer parsing stops at the point, so "1.5e3" gives 1. "nan", "inf" and "0x10" give 0
// everywhere.
const TextNumber kTextNumbers[] = {
    {"7", 7, 7, 7, 7, 7.0},
    {"0", 0, 0, 0, 0, 0.0},
    {"12abc", 12, 12, 12, 12, 12.0},
    {"abc", 0, 0, 0, 0, 0.0},
    {"", 0, 0, 0, 0, 0.0},
    {" -42", -42, 4294967254u, -42, 18446744073709551574u, -42.0},
    {"3000000000", 2147483647, 3000000000u, 3000000000, 3000000000u, 3e9},
    {"-3000000000", -2147483647 - 1, 1294967296u, -3000000000, 18446744070709551616u, -3e9},
    {"18446744073709551615", 2147483647, 4294967295u, 9223372036854775807,
     18446744073709551615u, 18446744073709551615.0},
    {"2.75", 2, 2, 2, 2, 2.75},
    {"1.5e3", 1, 1, 1, 1, 1500.0},
    {"nan", 0, 0, 0, 0, 0.0},
    {"inf", 0, 0, 0, 0, 0.0},
    {"0x10", 0, 0, 0, 0, 0.0},
};

TEST(ValueConvert, TextsParseLikeTheRuntimeAndSaturate) {
  for (const auto& c : kTextNumbers) {
    const CValue value(c.text);
    EXPECT_EQ(value.ToInt32(), c.i32) << c.text;
    EXPECT_EQ(value.ToUInt32(), c.u32) << c.text;
    EXPECT_EQ(value.ToInt64(), c.i64) << c.text;
    EXPECT_EQ(value.ToUInt64(), c.u64) << c.text;
    EXPECT_EQ(value.ToDouble(), c.r8) << c.text;
  }
}

TEST(ValueConvert, DoublesTruncateAndSaturate) {
  struct Case { double value; int32_t i32; uint32_t u32; int64_t i64; uint64_t u64; };
  // Doubles are cut toward zero. Negatives give 0 for the unsigned forms, values out of range
  // saturate, and NaN gives 0.
  const Case cases[] = {
      {2.9, 2, 2, 2, 2},
      {-2.9, -2, 0, -2, 0},
      {3e9, 2147483647, 3000000000u, 3000000000, 3000000000u},
      {-3e9, -2147483647 - 1, 0, -3000000000, 0},
      {1e30, 2147483647, 4294967295u, 9223372036854775807, 18446744073709551615u},
      {kNaN, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const CValue value(c.value);
    EXPECT_EQ(value.ToInt32(), c.i32) << c.value;
    EXPECT_EQ(value.ToUInt32(), c.u32) << c.value;
    EXPECT_EQ(value.ToInt64(), c.i64) << c.value;
    EXPECT_EQ(value.ToUInt64(), c.u64) << c.value;
  }
}

TEST(ValueConvert, IntegersKeepTheirBits) {
  // Between integer tags the bits carry over: 3000000000 - 2^32 = -1294967296. A 32-bit -1 widens
  // to 0xFFFFFFFF as an unsigned 64-bit value but stays -1 as a signed one.
  EXPECT_EQ(CValue(3000000000u).ToInt32(), -1294967296);
  EXPECT_EQ(CValue(-1).ToUInt64(), 0xFFFFFFFFu);
  EXPECT_EQ(CValue(-1).ToInt64(), -1);
  EXPECT_EQ(CValue(4294967295u).ToInt64(), 4294967295);
  EXPECT_EQ(CValue(int64_t{-1}).ToUInt32(), 4294967295u);
  EXPECT_EQ(CValue(uint64_t{0xFFFFFFFFFFFFFFFF}).ToInt64(), -1);
  EXPECT_EQ(CValue(uint64_t{0xFFFFFFFFFFFFFFFF}).ToDouble(), 18446744073709551615.0);
  EXPECT_EQ(CValue(-1).ToDouble(), -1.0);
}

TEST(ValueConvert, DatesGiveTheirNumberOnlyAsDouble) {
  CValue date(39877.0);
  date.ChangeType(VT_DATE);
  EXPECT_EQ(date.ToDouble(), 39877.0);
  EXPECT_EQ(date.ToInt32(), 0);
  EXPECT_EQ(date.ToInt64(), 0);
  EXPECT_EQ(Null().ToDouble(), 0.0);
}

// Type change

TEST(ValueChangeType, ToNumbersTextAndEmpty) {
  CValue value("123");
  ASSERT_TRUE(value.ChangeType(VT_I4));
  EXPECT_EQ(value.GetType(), VT_I4);
  EXPECT_EQ(value.ToInt32(), 123);
  ASSERT_TRUE(value.ChangeType(VT_R8));
  EXPECT_EQ(value.ToDouble(), 123.0);
  ASSERT_TRUE(value.ChangeType(VT_UI8));
  EXPECT_EQ(value.ToUInt64(), 123u);
  CValue text(2.5);
  ASSERT_TRUE(text.ChangeType(VT_BSTR));
  EXPECT_STREQ(text.ToText(), "2.5");
  CValue null = Null();
  ASSERT_TRUE(null.ChangeType(VT_BSTR));
  EXPECT_EQ(null.GetType(), VT_BSTR);
  EXPECT_STREQ(null.ToText(), "");
  ASSERT_TRUE(text.ChangeType(VT_NULL));
  EXPECT_TRUE(text.IsNull());
  // Changing to the current tag succeeds, and an unknown tag fails and leaves tag and value as
  // they were.
  CValue same(5);
  EXPECT_TRUE(same.ChangeType(VT_I4));
  EXPECT_FALSE(same.ChangeType(99));
  EXPECT_EQ(same.GetType(), VT_I4);
  EXPECT_EQ(same.ToInt32(), 5);
}

TEST(ValueChangeType, ToDate) {
  struct Case { const char* text; bool converts; double date; };
  // Day, month and year are read at fixed positions of a dd.mm.yyyy form, whatever separators
  // stand between them, and the day is checked against its month. A failed text conversion still
  // leaves the date tag, with day 0, and returns false.
  const Case cases[] = {
      {"05.03.2009", true, 39877.0},
      {"05/03/2009 12:00", true, 39877.0},  // separators and what follows are not read
      {"5.3.2009", false, 0.0},             // shorter than the form
      {"32.01.2009", false, 0.0},
      {"29.02.2009", false, 0.0},
      {"ab.03.2009", false, 0.0},
  };
  for (const auto& c : cases) {
    CValue value(c.text);
    EXPECT_EQ(value.ChangeType(VT_DATE), c.converts) << c.text;
    EXPECT_EQ(value.GetType(), VT_DATE) << c.text;
    EXPECT_EQ(value.ToDouble(), c.date) << c.text;
  }
  CValue number(39877.0);
  EXPECT_TRUE(number.ChangeType(VT_DATE));
  EXPECT_EQ(number.ToDouble(), 39877.0);
  CValue integer(5);
  // An integer cannot become a date: the tag stays, but the value is set to 0.
  EXPECT_FALSE(integer.ChangeType(VT_DATE));
  EXPECT_EQ(integer.GetType(), VT_I4);
  EXPECT_EQ(integer.ToInt32(), 0);
}

// Comparison

TEST(ValueCompare, Equality) {
  struct Case { CValue a; CValue b; bool equal; };
  // Doubles count as equal within a small tolerance: a difference of 1e-9 passes, while 2e-8 does
  // not. Values with different tags are never equal, and NaN is not even equal to itself.
  const Case cases[] = {
      {CValue(1.0), CValue(1.000000001), true},
      {CValue(1.0), CValue(1.00000002), false},
      {CValue(5), CValue(5u), false},  // tags differ
      {CValue(5), CValue(5), true},
      {CValue(), CValue(), true},
      {Null(), Null(), true},
      {CValue(), Null(), false},
      {CValue("a"), CValue("a"), true},
      {CValue("a"), CValue("b"), false},
      {CValue(int64_t{1} << 40), CValue(int64_t{1} << 40), true},
      {CValue(kNaN), CValue(kNaN), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.a.ToText() << " / " << c.b.ToText();
    EXPECT_EQ(c.a != c.b, !c.equal) << c.a.ToText() << " / " << c.b.ToText();
  }
  CValue date(39877.0);
  date.ChangeType(VT_DATE);
  CValue nearDate(39877.000000001);
  nearDate.ChangeType(VT_DATE);
  EXPECT_FALSE(date == nearDate);  // dates compare exactly
}

TEST(ValueCompare, CrossTagOrder) {
  struct Case { CValue a; CValue b; bool less; };
  // Values with the same tag compare by number, so -2 comes before -1. Values with different tags
  // compare by their text forms, byte by byte and unsigned. An empty value sorts before a null,
  // and a null before everything else.
  const Case cases[] = {
      {CValue(-1), CValue(0u), true},
      {CValue(0u), CValue(-1), false},
      {CValue(3), CValue(4000000000u), true},
      {CValue(4000000000u), CValue(3), false},
      {CValue(int64_t{-1}), CValue(uint64_t{0}), true},
      {CValue(uint64_t{0}), CValue(int64_t{-1}), false},
      {CValue(uint64_t{1}), CValue(int64_t{2}), true},
      {CValue(), Null(), true},
      {Null(), CValue(), false},
      {Null(), CValue(-5), true},
      {CValue(""), CValue(), false},
      {CValue(5), CValue("10"), false},  // "5" against "10"
      {CValue("10"), CValue(5), true},
      {CValue(10), CValue(int64_t{9}), true},  // "10" against "9"
      {CValue(2.5), CValue(3), true},
      {CValue("z"), CValue("\xE0"), true},  // bytes compare unsigned
      {CValue(-2), CValue(-1), true},
      {CValue(int64_t{-1}), CValue(int64_t{1}), true},
      {CValue(uint64_t{1}), CValue(uint64_t{0xFFFFFFFFFFFFFFFF}), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.a < c.b, c.less) << c.a.ToText() << " < " << c.b.ToText();
}

TEST(ValueCompare, MixedValuesSort) {
  std::vector<CValue> values = {CValue("b"), CValue(-1), Null(),    CValue(7),
                                CValue(),    CValue(3u), CValue("a"), CValue(0u)};
  std::sort(values.begin(), values.end());
  std::vector<std::string> texts;
  for (const auto& v : values) texts.push_back(std::string(v.ToText()) + "/" + std::to_string(v.GetType()));
  // Tags 3, 19 and 8 are the 32-bit signed, 32-bit unsigned and text tags. Once empty and null are
  // placed first, the rest sort by text form across tags.
  EXPECT_EQ(texts, (std::vector<std::string>{"/0", "/1", "-1/3", "0/19", "3/19", "7/3", "a/8", "b/8"}));
}

TEST(ValueCompare, NaNSortsFirstInAStrictOrder) {
  std::vector<CValue> values;
  // NaN must sort before every other double; otherwise the order would not be strict and std::sort
  // would give no ordered result.
  for (double d : {2.0, kNaN, -1.0, kNaN, 0.5, kNaN, 3.0, -7.0, kNaN, 1.0, 9.0, kNaN, 4.0, 5.0, 6.0,
                   8.0, kNaN, 10.0, 11.0, -3.0})
    values.emplace_back(d);
  std::sort(values.begin(), values.end());
  ASSERT_TRUE(std::is_sorted(values.begin(), values.end()));
  for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(std::isnan(values[i].ToDouble())) << i;
  EXPECT_EQ(values[6].ToDouble(), -7.0);
  EXPECT_EQ(values.back().ToDouble(), 11.0);
}

// Serialised form

TEST(ValueSerialize, Bytes) {
  CValue date(39877.0);
  date.ChangeType(VT_DATE);
  struct Case { CValue value; std::string bytes; };
  // Everything is little-endian. Empty and null are a 2-byte tag alone. Every other value has a
  // 4-byte size followed by its payload, and a text's size counts its zero.
  const Case table[] = {
      {CValue(), std::string("\x00\x00", 2)},
      {Null(), std::string("\x01\x00", 2)},
      {CValue(-2), std::string("\x03\x00\x04\x00\x00\x00\xFE\xFF\xFF\xFF", 10)},
      {CValue(0x01020304u), std::string("\x13\x00\x04\x00\x00\x00\x04\x03\x02\x01", 10)},
      {CValue(1.0), std::string("\x05\x00\x08\x00\x00\x00\x00\x00\x00\x00\x00\x00\xF0\x3F", 14)},
      {date, std::string("\x07\x00\x08\x00\x00\x00\x00\x00\x00\x00\xA0\x78\xE3\x40", 14)},
      {CValue(int64_t{-2}),
       std::string("\x14\x00\x08\x00\x00\x00\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 14)},
      {CValue(uint64_t{0x0102030405060708}),
       std::string("\x15\x00\x08\x00\x00\x00\x08\x07\x06\x05\x04\x03\x02\x01", 14)},
      {CValue("ab"), std::string("\x08\x00\x03\x00\x00\x00\x61\x62\x00", 9)},
      {CValue(""), std::string("\x08\x00\x01\x00\x00\x00\x00", 7)},
  };
  for (const auto& c : table) {
    EXPECT_EQ(Bytes(c.value), c.bytes) << c.value.ToText();
    // Deserialize replaces both the tag and the value of a value that held an integer.
    CValue back(99);
    EXPECT_EQ(back.Deserialize(c.bytes.data(), c.bytes.size()), c.bytes.size());
    EXPECT_EQ(back.GetType(), c.value.GetType());
    EXPECT_TRUE(back == c.value) << c.value.ToText();
  }
}

// A text that refers to part of a longer one ends at its own length.
TEST(ValueSerialize, ReferencedPartOfATextIsWrittenWithItsZero) {
  const CValue part("abcdef", 2, false);
  // Only the 2 referenced bytes are written, followed by a zero, for a size of 3.
  EXPECT_EQ(Bytes(part), std::string("\x08\x00\x03\x00\x00\x00\x61\x62\x00", 9));
  CValue back;
  const std::string bytes = Bytes(part);
  EXPECT_EQ(back.Deserialize(bytes.data(), bytes.size()), 9u);
  EXPECT_STREQ(back.ToText(), "ab");
}

TEST(ValueSerialize, SmallBufferWritesNothing) {
  char buffer[8] = {};
  // Serialize writes nothing and returns 0 when the buffer cannot hold the whole value. A double
  // needs 14 bytes and "abc" needs 10, so even a size of 9 is too small.
  EXPECT_EQ(CValue(1.0).Serialize(buffer, sizeof buffer), 0u);
  EXPECT_EQ(CValue("abc").Serialize(buffer, 9), 0u);
  EXPECT_EQ(CValue("abc").Serialize(buffer, sizeof buffer), 0u);
  EXPECT_EQ(CValue(1).Serialize(nullptr, 100), 0u);
}

TEST(ValueSerialize, DeserializeRefusesBadInput) {
  const std::string bad[] = {
      std::string("\x03", 1),                                      // no room for the tag
      std::string("\x03\x00\x04\x00\x00", 5),                      // no room for the size
      std::string("\x03\x00\x08\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00", 14),  // wrong size
      std::string("\x05\x00\x04\x00\x00\x00\x01\x00\x00\x00", 10),  // wrong size
      std::string("\x03\x00\x04\x00\x00\x00\x01\x00\x00", 9),       // payload cut short
      std::string("\x02\x00\x04\x00\x00\x00\x01\x00\x00\x00", 10),  // unknown tag
      std::string("\x08\x00\x02\x00\x00\x00\x61\x62\x00", 9),       // text longer than its size
      std::string("\x08\x00\x00\x00\x00\x00", 6),                   // text without room for its zero
      std::string("\x08\x00\xFF\xFF\xFF\xFF\x61\x00", 8),           // size past the buffer
  };
  for (const auto& bytes : bad) {
    CValue value("kept");
    // Every refused input returns 0 and leaves the earlier text in place. A text's size must be
    // non-zero, must contain its zero, and must fit in the buffer.
    EXPECT_EQ(value.Deserialize(bytes.data(), bytes.size()), 0u) << bytes.size();
    EXPECT_STREQ(value.ToText(), "kept");
  }
  CValue value;
  EXPECT_EQ(value.Deserialize(nullptr, 10), 0u);
}

TEST(ValueSerialize, DeserializeReadsOneValueAndStopsAtItsEnd) {
  // Reads the 6-byte head and the 5 payload bytes, 11 in all. The text ends at the first zero
  // inside that payload, and the bytes after the payload are left unread.
  const std::string bytes("\x08\x00\x05\x00\x00\x00\x61\x00\x7A\x7A\x7A\x03\x00", 13);
  CValue value;
  EXPECT_EQ(value.Deserialize(bytes.data(), bytes.size()), 11u);
  EXPECT_STREQ(value.ToText(), "a");
}

// String pool

TEST(ValueStringPool, TextsOutliveThePool) {
  CValue::CreateStringPool();
  auto survivor = std::make_unique<CValue>("made before the pool went");
  // Texts made while the pool existed can still be read, copied and freed after it is destroyed.
  // Creating or destroying the pool twice is harmless.
  CValue::DestroyStringPool();
  EXPECT_STREQ(survivor->ToText(), "made before the pool went");
  CValue later("made after");
  CValue copy(*survivor);
  survivor.reset();
  EXPECT_STREQ(copy.ToText(), "made before the pool went");
  EXPECT_STREQ(later.ToText(), "made after");
  CValue::CreateStringPool();
  CValue::CreateStringPool();  // a second creation keeps the pool
  CValue::DestroyStringPool();
  CValue::DestroyStringPool();  // and a second destruction is harmless
}

// The table database lives on one thread, but a text made on one thread may
// be dropped on the other; the pool is guarded for that.
TEST(ValueStringPool, TextsMadeAndDroppedOnTwoThreads) {
  // Makes texts of 1 to 1500 bytes and keeps or drops copies along the way. Every tenth value is
  // handed over to a vector that another thread later clears, so blocks are freed on a thread
  // other than the one that made them.
  auto work = [](int seed, std::vector<CValue>* handOver) {
    std::vector<CValue> kept;
    for (int i = 0; i < 3000; ++i) {
      const std::string text(static_cast<size_t>((i * 7 + seed) % 1500 + 1), static_cast<char>('a' + i % 26));
      CValue value(text.c_str());
      CValue copy = value;
      if (i % 3 == 0) kept.push_back(copy);
      if (i % 5 == 0 && !kept.empty()) kept.erase(kept.begin());
      if (handOver != nullptr && i % 10 == 0) handOver->push_back(value);
    }
  };
  std::vector<CValue> madeThere;
  std::thread other(work, 1, &madeThere);
  work(2, nullptr);
  other.join();
  std::thread dropper([&madeThere] { madeThere.clear(); });
  work(3, nullptr);
  dropper.join();
  EXPECT_TRUE(madeThere.empty());
}
