// Internal header: not installed. Part of tfcanvas's own code and its tests.
#pragma once

#include "tfcanvas_export.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "designer/drag/DragRect.h"

namespace tfcanvas {

// The eight handles of the drag frame, numbered 1 to 8 clockwise from the
// top-left corner; None (-1) is no handle.
enum class DragHandle : int {
  None = -1,
  TopLeft = 1,
  TopMiddle = 2,
  TopRight = 3,
  RightMiddle = 4,
  BottomRight = 5,
  BottomMiddle = 6,
  BottomLeft = 7,
  LeftMiddle = 8,
};

constexpr int HandleNumber(DragHandle handle) {
  return static_cast<int>(handle);
}
// None for a number outside 1..8.
constexpr DragHandle HandleFromNumber(int number) {
  return number >= 1 && number <= 8 ? static_cast<DragHandle>(number) : DragHandle::None;
}

// The driver's arithmetic as pure functions of numbers, so that handles, hit
// tests and resize proposals are testable without a window system.
class TFCANVAS_EXPORT DragGeometry {
public:
  static constexpr int32_t kHandleSize = 7;

  // Index 0 is handle 1 (TopLeft); see At.
  using Handles = std::array<DragRect, 8>;
  static const DragRect& At(const Handles& handles, DragHandle handle) {
    return handles[static_cast<std::size_t>(HandleNumber(handle) - 1)];
  }

  // Squares of side `size` just outside the rectangle (left, top, width,
  // height), touching it; middle handles are centred with half to even.
  static Handles ComputeHandles(int32_t left, int32_t top, int32_t width, int32_t height,
                                int32_t size = kHandleSize);

  // First handle (in number order) containing the point, edges inclusive,
  // else None.
  static DragHandle HitTest(const Handles& handles, double x, double y);

  // The container cursor code shown over a handle (8, 7, 6, 9, ...); 0 for None.
  static int CursorFor(DragHandle handle);

  // `start` with the edges moved by `handle` shifted by (dx, dy).
  static DragRect ResizeProposal(const DragRect& start, DragHandle handle, int32_t dx, int32_t dy);

  // Whether the edges that `handle` moves are the same in both rectangles;
  // edges the handle does not move are ignored.
  static bool MovedEdgesEqual(DragHandle handle, const DragRect& a, const DragRect& b);

  // Swaps edges so that Right >= Left and Bottom >= Top.
  static DragRect Normalised(const DragRect& r);

  // Which edges a handle moves.
  static bool MovesLeft(DragHandle handle) {
    return handle == DragHandle::TopLeft || handle == DragHandle::BottomLeft ||
           handle == DragHandle::LeftMiddle;
  }
  static bool MovesRight(DragHandle handle) {
    return handle >= DragHandle::TopRight && handle <= DragHandle::BottomRight;
  }
  static bool MovesTop(DragHandle handle) {
    return handle >= DragHandle::TopLeft && handle <= DragHandle::TopRight;
  }
  static bool MovesBottom(DragHandle handle) {
    return handle >= DragHandle::BottomRight && handle <= DragHandle::BottomLeft;
  }
};

}  // namespace tfcanvas
