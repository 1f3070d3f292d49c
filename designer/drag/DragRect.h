#pragma once

#include <cstdint>

namespace tfcanvas {

// Edge coordinates in pixels of a container's client area, laid out like the
// platform's window rectangle so that one can be read straight into it.
struct DragRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }

  friend bool operator==(const DragRect&, const DragRect&) = default;
};

}  // namespace tfcanvas
