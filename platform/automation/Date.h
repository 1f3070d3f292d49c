#pragma once

#include "automation_export.h"

#include <compare>

namespace automation {

// A point in time as the classic platform counts it: days since 1899-12-30,
// the fraction being the time of day. For negative values the fraction still
// counts forward from midnight (-1.25 is 1899-12-29 06:00).
struct AUTOMATION_EXPORT Date {
  double value = 0.0;

  // Valid for years 100..9999; InvalidProcedureCall (5) for impossible parts.
  static Date FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  // Calendar parts, seconds rounded to the nearest second; Overflow (6) for a
  // value outside years 100..9999 (or NaN).
  void ToParts(int& year, int& month, int& day, int& hour, int& minute, int& second) const;

  friend constexpr auto operator<=>(const Date&, const Date&) = default;
};

}  // namespace automation
