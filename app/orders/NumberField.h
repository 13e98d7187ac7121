#pragma once
// The text of a number field of the order form (price, quantity, condition
// price, pull-back) as the request carries it. The wire writes numbers with a
// point, while a keyboard under a Russian layout types a comma; any other text
// would be read by the server as a guess, so it is refused here instead.

#include <optional>
#include <string>

namespace NumberField {

enum class EKind {
  Decimal,  // digits, or digits, one '.' or ',' and digits: "150.5", "150,5"
  Whole,    // digits alone: a quantity
};

// The text with a typed ',' written as '.'; a text typed with a point comes
// back byte for byte, and an empty text stays empty (the field is left out as
// before). Nothing for any other text: a sign, spaces, an exponent, letters,
// a separator without digits on both sides (",5", "150,"), or more characters
// than a request's field takes (a cut number would be another number).
std::optional<std::wstring> WireText(const std::wstring& text, EKind kind);

}  // namespace NumberField
