#pragma once

#include "automation_export.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace automation {

// Fixed-point decimal with four fractional digits, held as an integer scaled by
// 10000, so that decimal texts such as "10.5" are kept exactly.
struct AUTOMATION_EXPORT Currency {
  static constexpr std::int64_t Scale = 10000;

  std::int64_t scaled = 0;

  static constexpr Currency fromScaled(std::int64_t s) { return Currency{s}; }
  static constexpr Currency fromInteger(std::int64_t units) { return Currency{units * Scale}; }
  // Rounds half to even at the fourth decimal; Overflow (6) out of range.
  static Currency fromDouble(double value);
  // Decimal text: blanks around, optional sign, digits with an optional point,
  // optional exponent; more than four decimals round half to even. Type
  // mismatch (13) when the text is no number, Overflow (6) out of range.
  static Currency fromString(std::string_view text);

  double toDouble() const { return static_cast<double>(scaled) / Scale; }
  // Up to four decimals, no trailing zeros: "9", "10.5", "-0.0001".
  std::string toString() const;

  friend constexpr auto operator<=>(const Currency&, const Currency&) = default;
};

}  // namespace automation
