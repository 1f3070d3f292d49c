#include "platform/automation/Currency.h"

#include <cstdlib>
#include <limits>

#include "platform/automation/Error.h"
#include "platform/automation/Rounding.h"
#include "platform/automation/TextForms.h"

namespace automation {

Currency Currency::fromDouble(double value) {
  return Currency{RoundToInt64(value * Scale)};
}

Currency Currency::fromString(std::string_view text) {
  auto dec = text::SplitDecimal(text);
  if (!dec) {
    // Hex and octal texts are whole numbers; take them through the double.
    auto n = text::ParseNumber(text);
    if (!n) Raise(err::TypeMismatch);
    return fromDouble(*n);
  }
  if (dec->digits.empty()) return Currency{0};
  // Exact decimal arithmetic: scaled = digits * 10^(exponent + 4).
  long shift = dec->exponent + 4;
  long magnitude = static_cast<long>(dec->digits.size()) + shift;  // digits of the integer result
  if (magnitude > 19) Raise(err::Overflow);
  if (magnitude < 0) return Currency{0};  // below half of 0.0001
  // At most 19 digits: fits an unsigned 64-bit integer.
  unsigned long long v = 0;
  std::size_t keep = dec->digits.size();
  if (shift < 0) keep = static_cast<std::size_t>(magnitude);
  for (std::size_t i = 0; i < keep; ++i) v = v * 10 + static_cast<unsigned>(dec->digits[i] - '0');
  for (long i = 0; i < shift; ++i) v *= 10;
  if (shift < 0) {
    // Round the dropped digits half to even.
    std::string_view dropped = std::string_view(dec->digits).substr(keep);
    int first = dropped[0] - '0';
    bool restNonZero = dropped.find_first_not_of('0', 1) != std::string_view::npos;
    if (first > 5 || (first == 5 && (restNonZero || (v % 2) != 0))) ++v;
  }
  constexpr unsigned long long maxPositive = std::numeric_limits<std::int64_t>::max();
  if (v > maxPositive + (dec->negative ? 1 : 0)) Raise(err::Overflow);
  if (dec->negative) return Currency{static_cast<std::int64_t>(0ull - v)};
  return Currency{static_cast<std::int64_t>(v)};
}

std::string Currency::toString() const {
  bool negative = scaled < 0;
  // Unsigned so that the most negative value has a magnitude.
  unsigned long long mag = negative ? 0ull - static_cast<unsigned long long>(scaled)
                                    : static_cast<unsigned long long>(scaled);
  std::string out = negative ? "-" : "";
  out += std::to_string(mag / Scale);
  unsigned long long frac = mag % Scale;
  if (frac != 0) {
    std::string f = std::to_string(frac);
    f = std::string(4 - f.size(), '0') + f;
    while (f.back() == '0') f.pop_back();
    out += "." + f;
  }
  return out;
}

}  // namespace automation
