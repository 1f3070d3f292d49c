#pragma once

#include "platform/automation/Rect.h"

namespace tfcanvas {

// Edge coordinates in pixels of a container's client area, the platform's
// window rectangle, so that one can be read straight into it.
using DragRect = automation::Rect;  // fixed name

}  // namespace tfcanvas
