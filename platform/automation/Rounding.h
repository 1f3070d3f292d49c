#pragma once

#include "automation_export.h"

#include <cstdint>

namespace automation {

// Nearest integer, a half going to the even neighbour (46.5 -> 46, 47.5 -> 48,
// -2.5 -> -2). Every conversion of a fractional value to an integer uses it.
AUTOMATION_EXPORT double RoundHalfEven(double value);

// Rounded and range-checked: raise Overflow (6) when the rounded value does not
// fit, and for NaN.
AUTOMATION_EXPORT std::int16_t RoundToInt16(double value);
AUTOMATION_EXPORT std::int32_t RoundToInt32(double value);
AUTOMATION_EXPORT std::int64_t RoundToInt64(double value);
AUTOMATION_EXPORT std::uint8_t RoundToUInt8(double value);

}  // namespace automation
