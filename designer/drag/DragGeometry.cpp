#include "designer/drag/DragGeometry.h"

#include <utility>

#include "platform/automation/Rounding.h"

namespace tfcanvas {

namespace {
int32_t Nearest(double v) { return static_cast<int32_t>(automation::RoundHalfEven(v)); }
}  // namespace

DragGeometry::Handles DragGeometry::ComputeHandles(int32_t left, int32_t top, int32_t width,
                                                   int32_t height, int32_t size) {
  const int32_t l = left, t = top, r = left + width, b = top + height, s = size;
  const int32_t cx = Nearest((static_cast<double>(l) + r - s) / 2.0);
  const int32_t cy = Nearest((static_cast<double>(t) + b - s) / 2.0);
  return {{
      {l - s, t - s, l, t},
      {cx, t - s, cx + s, t},
      {r, t - s, r + s, t},
      {r, cy, r + s, cy + s},
      {r, b, r + s, b + s},
      {cx, b, cx + s, b + s},
      {l - s, b, l, b + s},
      {l - s, cy, l, cy + s},
  }};
}

int DragGeometry::HitTest(const Handles& handles, double x, double y) {
  for (int i = 0; i < 8; ++i) {
    const DragRect& h = handles[static_cast<size_t>(i)];
    if (h.Left <= x && x <= h.Right && h.Top <= y && y <= h.Bottom) return i + 1;
  }
  return kNoHandle;
}

int DragGeometry::CursorFor(int handle) {
  static constexpr int kCursors[8] = {8, 7, 6, 9, 8, 7, 6, 9};
  if (handle < 1 || handle > 8) return 0;
  return kCursors[handle - 1];
}

DragRect DragGeometry::ResizeProposal(const DragRect& start, int handle, int32_t dx, int32_t dy) {
  DragRect r = start;
  if (MovesLeft(handle)) r.Left += dx;
  if (MovesRight(handle)) r.Right += dx;
  if (MovesTop(handle)) r.Top += dy;
  if (MovesBottom(handle)) r.Bottom += dy;
  return r;
}

bool DragGeometry::MovedEdgesEqual(int handle, const DragRect& a, const DragRect& b) {
  if (MovesLeft(handle) && a.Left != b.Left) return false;
  if (MovesRight(handle) && a.Right != b.Right) return false;
  if (MovesTop(handle) && a.Top != b.Top) return false;
  if (MovesBottom(handle) && a.Bottom != b.Bottom) return false;
  return true;
}

DragRect DragGeometry::Normalised(const DragRect& r) {
  DragRect n = r;
  if (n.Right < n.Left) std::swap(n.Left, n.Right);
  if (n.Bottom < n.Top) std::swap(n.Top, n.Bottom);
  return n;
}

}  // namespace tfcanvas
