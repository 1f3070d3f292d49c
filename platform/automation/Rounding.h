#pragma once

#include <cstdint>

namespace automation {

// Nearest integer, a half going to the even neighbour (46.5 -> 46, 47.5 -> 48,
// -2.5 -> -2). Every conversion of a fractional value to an integer uses it.
double RoundHalfEven(double value);

// Rounded and range-checked: raise Overflow (6) when the rounded value does not
// fit, and for NaN.
std::int16_t RoundToInt16(double value);
std::int32_t RoundToInt32(double value);
std::int64_t RoundToInt64(double value);
std::uint8_t RoundToUInt8(double value);

}  // namespace automation
