// Internal header: not installed. Part of automation's own code and its tests.
#pragma once

#include "automation_export.h"

// Text forms of numbers and dates shared by Variant, Currency and Date; not
// part of the public API.

#include <optional>
#include <string>
#include <string_view>

#include "platform/automation/CaseFolding.h"
#include "platform/automation/Date.h"

namespace automation::text {

AUTOMATION_EXPORT std::string_view TrimBlanks(std::string_view s);

// Decimal text taken apart: sign, significant digits without a point and the
// power of ten that applies to them (value = digits * 10^exponent).
struct AUTOMATION_EXPORT DecimalText {
  bool negative = false;
  std::string digits;
  long exponent = 0;
};
AUTOMATION_EXPORT std::optional<DecimalText> SplitDecimal(std::string_view s);

// Numeric text as documented on Variant (decimal, exponent, &H, &O).
AUTOMATION_EXPORT std::optional<double> ParseNumber(std::string_view s);
// Date text as documented on Variant.
AUTOMATION_EXPORT std::optional<Date> ParseDate(std::string_view s);

// Shortest text that reads back to the same double; scientific from 1E+15 and
// below 1E-05.
AUTOMATION_EXPORT std::string FormatDouble(double v);
// Seven significant digits, scientific from 1E+07 and below 1E-05.
AUTOMATION_EXPORT std::string FormatSingle(float v);
AUTOMATION_EXPORT std::string FormatDate(Date d);

}  // namespace automation::text
