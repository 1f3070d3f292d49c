#include "platform/automation/Rounding.h"

#include <cfenv>
#include <cmath>

#include "platform/automation/Error.h"

namespace automation {

double RoundHalfEven(double value) {
  // nearbyint follows the current rounding mode, which a host could have
  // changed; compute the tie rule explicitly instead.
  double floor = std::floor(value);
  double diff = value - floor;
  if (diff < 0.5) return floor;
  if (diff > 0.5) return floor + 1.0;
  return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

namespace {

template <class T>
T RoundChecked(double value, double lo, double hi) {
  double r = RoundHalfEven(value);
  if (!(r >= lo && r <= hi)) Raise(err::Overflow);
  return static_cast<T>(r);
}

}  // namespace

std::int16_t RoundToInt16(double value) {
  return RoundChecked<std::int16_t>(value, -32768.0, 32767.0);
}

std::int32_t RoundToInt32(double value) {
  return RoundChecked<std::int32_t>(value, -2147483648.0, 2147483647.0);
}

std::int64_t RoundToInt64(double value) {
  // 2^63 is exactly representable; anything at or above it does not fit.
  double r = RoundHalfEven(value);
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) Raise(err::Overflow);
  return static_cast<std::int64_t>(r);
}

std::uint8_t RoundToUInt8(double value) {
  return RoundChecked<std::uint8_t>(value, 0.0, 255.0);
}

}  // namespace automation
