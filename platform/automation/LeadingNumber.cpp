#include "platform/automation/LeadingNumber.h"

#include <charconv>
#include <limits>
#include <string>

namespace automation {

namespace {
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
}  // namespace

double LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // The digits without the point, and the power of ten they are scaled by.
  std::string digits;
  long scale = 0;
  bool any = false;
  for (; i < text.size() && IsDigit(text[i]); ++i, any = true) digits += text[i];
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && IsDigit(text[i]); ++i, any = true, --scale) digits += text[i];
  if (!any) return 0;

  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    std::size_t k = i + 1;
    bool negativeExponent = false;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) negativeExponent = text[k++] == '-';
    // An exponent letter without digits is not part of the number ("5e" is 5).
    long exponent = 0;
    for (; k < text.size() && IsDigit(text[k]); ++k)
      if (exponent < 1000000) exponent = exponent * 10 + (text[k] - '0');
    if (k > i + 1 && IsDigit(text[k - 1])) scale += negativeExponent ? -exponent : exponent;
  }

  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return negative ? -0.0 : 0.0;
  digits.erase(0, first);
  const std::string canonical = digits + "e" + std::to_string(scale);
  double value = 0;
  // from_chars reads independently of the process locale (Qt sets the user's
  // locale, whose decimal separator may be a comma).
  const auto result = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // The decimal magnitude tells which way it left the range.
    const bool huge = static_cast<long>(digits.size()) + scale > 0;
    value = huge ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

}  // namespace automation
