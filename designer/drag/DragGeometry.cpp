#include "designer/drag/DragGeometry.h"

#include <utility>

#include "platform/automation/Rounding.h"

namespace tfcanvas {

// Every fractional value becomes an integer rounded half to even and range
// checked (overflow 6), so a stored huge border cannot wrap.
using automation::RoundToInt32;

DragGeometry::Handles DragGeometry::ComputeHandles(int32_t left, int32_t top, int32_t width,
                                                   int32_t height, int32_t size) {
  const int32_t l = left, t = top, r = left + width, b = top + height, s = size;
  const int32_t cx = RoundToInt32((static_cast<double>(l) + r - s) / 2.0);
  const int32_t cy = RoundToInt32((static_cast<double>(t) + b - s) / 2.0);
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

DragHandle DragGeometry::HitTest(const Handles& handles, double x, double y) {
  for (int i = 0; i < 8; ++i) {
    const DragRect& h = handles[static_cast<size_t>(i)];
    if (h.Left <= x && x <= h.Right && h.Top <= y && y <= h.Bottom) return HandleFromNumber(i + 1);
  }
  return DragHandle::None;
}

int DragGeometry::CursorFor(DragHandle handle) {
  static constexpr int kCursors[8] = {8, 7, 6, 9, 8, 7, 6, 9};
  if (handle == DragHandle::None) return 0;
  return kCursors[HandleNumber(handle) - 1];
}

DragRect DragGeometry::ResizeProposal(const DragRect& start, DragHandle handle, int32_t dx,
                                      int32_t dy) {
  DragRect r = start;
  if (MovesLeft(handle)) r.Left += dx;
  if (MovesRight(handle)) r.Right += dx;
  if (MovesTop(handle)) r.Top += dy;
  if (MovesBottom(handle)) r.Bottom += dy;
  return r;
}

bool DragGeometry::MovedEdgesEqual(DragHandle handle, const DragRect& a, const DragRect& b) {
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
