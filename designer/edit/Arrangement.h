#pragma once

namespace tfcanvas {

// What the alignment and order commands do with the selected elements; the
// current element is the one the others are aligned to.
enum class Arrangement {
  AlignLeft,
  AlignCenter,
  AlignRight,
  AlignTop,
  AlignMiddle,
  AlignBottom,
  DistributeHorizontally,
  DistributeVertically,
  SameWidth,
  SameHeight,
  BringToFront,
  SendToBack,
};

}  // namespace tfcanvas
