#pragma once

#include <cstdint>
#include <string>

#include "designer/drag/DragRect.h"
#include "tfcanvas_export.h"

namespace tfcanvas {

class CEntityElement;

// Routines shared by the design surface and the widgets.
namespace mCommFunc {  // fixed name

// b, unless b < a.
TFCANVAS_EXPORT int32_t Larger(int32_t a, int32_t b);
// The smaller value (a when both are equal).
TFCANVAS_EXPORT int32_t Smaller(int32_t a, int32_t b);
TFCANVAS_EXPORT bool SameRect(const DragRect& a, const DragRect& b);
// Sets the four fields to 0 and returns the rectangle.
TFCANVAS_EXPORT DragRect& ClearRect(DragRect& rect);
// Compares with Unicode case folding.
TFCANVAS_EXPORT bool SameTextIgnoringCase(const std::string& a, const std::string& b);

// The data field that an element text names: after trimming the spaces at
// both ends, what follows a leading "!" (not trimmed again); else empty.
TFCANVAS_EXPORT std::string DataSourceOf(const std::string& text);  // fixed name
// A new element's font (宋体, 9 points, regular) and colours: blue on light
// ivory for a data field, black on white for every other kind. The TypeCode
// must be set first.
TFCANVAS_EXPORT void ApplyDefaultStyle(CEntityElement& element);  // fixed name

}  // namespace mCommFunc
}  // namespace tfcanvas
