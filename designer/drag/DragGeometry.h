#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "designer/drag/DragRect.h"

namespace tfcanvas {

// The driver's arithmetic as pure functions of numbers, so that handles, hit
// tests and resize proposals are testable without a window system.
// Handles are numbered 1 to 8 clockwise from the top-left corner; index 0 of
// the array is handle 1.
class DragGeometry {
public:
  static constexpr int32_t kHandleSize = 7;
  static constexpr int kNoHandle = -1;

  using Handles = std::array<DragRect, 8>;

  // Squares of side `size` just outside the rectangle (left, top, width,
  // height), touching it; middle handles are centred with half to even.
  static Handles ComputeHandles(int32_t left, int32_t top, int32_t width, int32_t height,
                                int32_t size = kHandleSize);

  // First handle (1..8) containing the point, edges inclusive, else kNoHandle.
  static int HitTest(const Handles& handles, double x, double y);

  // The container cursor code shown over a handle (8, 7, 6, 9, ...).
  static int CursorFor(int handle);

  // `start` with the edges moved by `handle` shifted by (dx, dy).
  static DragRect ResizeProposal(const DragRect& start, int handle, int32_t dx, int32_t dy);

  // Whether the edges that `handle` moves are the same in both rectangles;
  // edges the handle does not move are ignored.
  static bool MovedEdgesEqual(int handle, const DragRect& a, const DragRect& b);

  // Swaps edges so that Right >= Left and Bottom >= Top.
  static DragRect Normalised(const DragRect& r);

  // Which edges a handle moves.
  static bool MovesLeft(int handle) { return handle == 1 || handle == 7 || handle == 8; }
  static bool MovesRight(int handle) { return handle >= 3 && handle <= 5; }
  static bool MovesTop(int handle) { return handle >= 1 && handle <= 3; }
  static bool MovesBottom(int handle) { return handle >= 5 && handle <= 7; }
};

}  // namespace tfcanvas
