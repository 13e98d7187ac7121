/*
 * Checks NumberField::WireText, which turns typed text into the text a request carries, or nullopt
 * when it refuses the text. A decimal is ASCII digits with at most one comma or point, with digits
 * on both sides, and a comma goes out as a point. A whole number is digits only. Empty text passes
 * as empty and leading zeros are kept.
 */
#include "app/orders/NumberField.h"

#include <gtest/gtest.h>

namespace {

using NumberField::EKind;

struct WireCase {
  const wchar_t* typed;
  EKind kind;
  const wchar_t* wire;  // null: refused
};
const WireCase kWireTexts[] = {
    {L"150.5", EKind::Decimal, L"150.5"}, {L"150,5", EKind::Decimal, L"150.5"},
    {L"150", EKind::Decimal, L"150"},     {L"0,05", EKind::Decimal, L"0.05"},
    {L"007", EKind::Decimal, L"007"},     {L"", EKind::Decimal, L""},
    {L"1 000", EKind::Decimal, nullptr},  {L"1\u00a0000", EKind::Decimal, nullptr},
    {L"1e3", EKind::Decimal, nullptr},    {L"12abc", EKind::Decimal, nullptr},
    {L",5", EKind::Decimal, nullptr},     {L".5", EKind::Decimal, nullptr},
    {L"150,", EKind::Decimal, nullptr},   {L"150.", EKind::Decimal, nullptr},
    {L",", EKind::Decimal, nullptr},      {L"-1", EKind::Decimal, nullptr},
    {L"+1", EKind::Decimal, nullptr},     {L"1.2.3", EKind::Decimal, nullptr},
    {L"1,2.3", EKind::Decimal, nullptr},  {L" 150", EKind::Decimal, nullptr},
    {L"150 ", EKind::Decimal, nullptr},   {L"\u0661\u0662", EKind::Decimal, nullptr},
    {L"2", EKind::Whole, L"2"},           {L"", EKind::Whole, L""},
    {L"2,0", EKind::Whole, nullptr},      {L"2.5", EKind::Whole, nullptr},
    {L"-1", EKind::Whole, nullptr},       {L"1e3", EKind::Whole, nullptr},
};

TEST(NumberField, APlainNumberGoesOutWithAPointAndAnyOtherTextIsRefused) {
  for (const auto& c : kWireTexts) {
    const auto wire = NumberField::WireText(c.typed, c.kind);
    const std::wstring kind = c.kind == EKind::Whole ? L" (whole)" : L"";
    // A null expected text means refusal, so for those cases only the presence of a result is
    // compared.
    EXPECT_EQ(wire.has_value(), c.wire != nullptr) << std::wstring(c.typed) << kind;
    if (wire && c.wire != nullptr) {
      EXPECT_EQ(*wire, c.wire) << std::wstring(c.typed) << kind;
    }
  }
}

}  // namespace

// A number the request's field cannot carry whole is refused: cut to the
// field, 255 zeros and "150,5" would go out as 1.
TEST(NumberField, ANumberLongerThanTheFieldIsRefusedAndOneAtItsLengthGoesOutWhole) {
  // The limit is 256 characters once the comma becomes a point. 251 zeros plus "150.5" make 256
  // and pass, while 252 zeros make 257 and are refused; whole numbers pass at 256 and are refused
  // at 257.
  const struct {
    std::wstring typed;
    EKind kind;
    std::optional<std::wstring> wire;
  } cases[] = {
      {std::wstring(255, L'0') + L"150,5", EKind::Decimal, std::nullopt},
      {std::wstring(251, L'0') + L"150,5", EKind::Decimal, std::wstring(251, L'0') + L"150.5"},
      {std::wstring(252, L'0') + L"150,5", EKind::Decimal, std::nullopt},
      {std::wstring(256, L'7'), EKind::Whole, std::wstring(256, L'7')},
      {std::wstring(257, L'7'), EKind::Whole, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberField::WireText(c.typed, c.kind), c.wire) << c.typed.size();
}
