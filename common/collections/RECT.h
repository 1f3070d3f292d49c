#pragma once

#include "platform/automation/Rect.h"

namespace tallycore {

// Published with the library for hosts; no member of the library takes one.
using RECT = automation::Rect;  // fixed name

}  // namespace tallycore
