// Internal header: not installed. Part of tfcanvas's own code and its tests.
#pragma once

#include "designer/surface/layoutor.h"
#include "designer/surface/tfDesigner.h"
#include "tfcanvas_export.h"

namespace tfcanvas {

// The design canvas filling `designer`. The designer control hands it to no
// host; the library's own code, its tests and its benchmark reach the page,
// the rulers and the element controls through it.
TFCANVAS_EXPORT layoutor* CanvasOf(const tfDesigner& designer);

}  // namespace tfcanvas
