#pragma once

#include "lumerak_export.h"
#include "platform/automation/ComponentLibrary.h"

namespace lumerak {

// The component library "Lumerak" with its creatable classes declared; it
// registers them when the shared library is loaded.
LUMERAK_EXPORT automation::ComponentLibrary& Library();

}  // namespace lumerak
