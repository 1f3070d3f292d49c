#pragma once

#include "automation_export.h"

#include <string_view>

namespace automation {

// The number a text starts with, as the classic number reader takes it:
// blanks (space, tab) first, an optional sign, decimal digits with an
// optional point and an optional exponent written with E or D ("1D2" is 100);
// reading stops at the first character that does not fit ("12.5px" gives
// 12.5, "12,5" gives 12). A text that starts with no number gives 0. A number
// too large for a double gives infinity of its sign, so it still orders above
// every other; one too small gives 0. Independent of the process locale.
AUTOMATION_EXPORT double LeadingNumber(std::string_view text);

}  // namespace automation
