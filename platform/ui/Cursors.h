#pragma once

#include "formsui_export.h"

#include <QCursor>

namespace ui {

// Pointer codes: 0 default, 1 arrow, 2 cross, 3 I-beam, 5/15 size all,
// 6 NE-SW, 7 N-S, 8 NW-SE, 9 W-E, 10 up arrow, 11 hourglass, 12 no drop,
// 13 arrow and hourglass, 14 arrow and question mark.
enum CursorCode : int {
  ccDefault = 0,
  ccArrow = 1,
  ccCross = 2,
  ccIBeam = 3,
  ccSizeNESW = 6,
  ccSizeNS = 7,
  ccSizeNWSE = 8,
  ccSizeWE = 9,
};

FORMSUI_EXPORT bool IsCursorCode(int code);
// Code 0 has no cursor of its own (the widget inherits its parent's); it maps
// to the arrow here for callers that need a concrete shape.
FORMSUI_EXPORT Qt::CursorShape CursorShapeFor(int code);

}  // namespace ui
