#pragma once

#include <cstdint>

#include "platform/automation/Error.h"

namespace tallycore {

// The library's own errors; raised as automation::err::ObjectErrorBase plus the
// value (-2147221504 and -2147221503).
enum pbErrorEnum : std::int32_t {
  eeInvalidPropType = 0,
  eeInvalidXMLFile = 1,
};

constexpr long ErrorNumber(pbErrorEnum e) {
  return automation::err::ObjectErrorBase + e;
}

}  // namespace tallycore
