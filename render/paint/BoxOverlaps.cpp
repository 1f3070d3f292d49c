#include "render/paint/BoxOverlaps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace render {
namespace {

// A quadtree over the boxes' bounds. The cells of level 0 are as wide as the
// smallest box's larger side, those of each level above twice as wide. A box
// is kept at the lowest level whose cells are at least its size, in the few
// cells it meets there; each cell counts the boxes kept beneath it, so a
// search descends only where there are boxes.
class Quadtree {
public:
  Quadtree(const std::vector<QRectF>& boxes, QPointF origin, double cell, int top)
      : boxes_(boxes), origin_(origin), cell_(cell), levels_(static_cast<std::size_t>(top) + 1) {}

  bool MeetsAny(const QRectF& box) const {
    const Span s = SpanOf(box);
    const int top = static_cast<int>(levels_.size()) - 1;
    for (std::int64_t x = Floor(s.x0, top); x <= Floor(s.x1, top); ++x)
      for (std::int64_t y = Floor(s.y0, top); y <= Floor(s.y1, top); ++y)
        if (Search(box, s, top, x, y)) return true;
    return false;
  }

  void Add(std::size_t index) {
    const QRectF& box = boxes_[index];
    const Span s = SpanOf(box);
    const double size = std::max(box.width(), box.height());
    int level = 0;
    while (level + 1 < static_cast<int>(levels_.size()) && std::ldexp(cell_, level) < size) ++level;
    for (std::int64_t x = Floor(s.x0, level); x <= Floor(s.x1, level); ++x)
      for (std::int64_t y = Floor(s.y0, level); y <= Floor(s.y1, level); ++y) {
        levels_[static_cast<std::size_t>(level)][{x, y}].boxes.push_back(index);
        for (int up = level + 1; up < static_cast<int>(levels_.size()); ++up)
          ++levels_[static_cast<std::size_t>(up)][{x >> (up - level), y >> (up - level)}].below;
      }
  }

private:
  // A box's sides in level-0 cells from the origin. Cells of level l are
  // 2^l of these, and halving is exact, so every level rounds alike.
  struct Span {
    double x0, x1, y0, y1;
  };
  struct Key {
    std::int64_t x, y;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      const auto x = static_cast<std::uint64_t>(k.x), y = static_cast<std::uint64_t>(k.y);
      return static_cast<std::size_t>((x * 0x9E3779B97F4A7C15ull) ^ (y + 0x7F4A7C15ull + (x << 6)));
    }
  };
  struct Cell {
    std::vector<std::size_t> boxes;
    std::size_t below = 0;
  };

  Span SpanOf(const QRectF& box) const {
    return {(box.left() - origin_.x()) / cell_, (box.right() - origin_.x()) / cell_,
            (box.top() - origin_.y()) / cell_, (box.bottom() - origin_.y()) / cell_};
  }
  static std::int64_t Floor(double cells, int level) {
    return static_cast<std::int64_t>(std::floor(std::ldexp(cells, -level)));
  }

  bool Search(const QRectF& box, const Span& s, int level, std::int64_t x, std::int64_t y) const {
    const auto& cells = levels_[static_cast<std::size_t>(level)];
    const auto found = cells.find({x, y});
    if (found == cells.end()) return false;
    for (std::size_t other : found->second.boxes)
      if (boxes_[other].intersects(box)) return true;
    if (level == 0 || found->second.below == 0) return false;
    const int down = level - 1;
    const std::int64_t x0 = std::max(2 * x, Floor(s.x0, down)),
                       x1 = std::min(2 * x + 1, Floor(s.x1, down));
    const std::int64_t y0 = std::max(2 * y, Floor(s.y0, down)),
                       y1 = std::min(2 * y + 1, Floor(s.y1, down));
    for (std::int64_t cx = x0; cx <= x1; ++cx)
      for (std::int64_t cy = y0; cy <= y1; ++cy)
        if (Search(box, s, down, cx, cy)) return true;
    return false;
  }

  const std::vector<QRectF>& boxes_;
  QPointF origin_;
  double cell_;
  std::vector<std::unordered_map<Key, Cell, KeyHash>> levels_;
};

}  // namespace

std::vector<bool> BoxOverlaps::WithEarlier(const std::vector<QRectF>& boxes) {
  std::vector<bool> overlaps(boxes.size(), false);
  if (boxes.size() < 2) return overlaps;
  QRectF bounds = boxes.front();
  double cell = std::max(boxes.front().width(), boxes.front().height());
  for (const QRectF& box : boxes) {
    bounds = bounds.united(box);
    cell = std::min(cell, std::max(box.width(), box.height()));
  }
  // Enough levels that one cell of the top covers the bounds (boxes of
  // twips need at most 33).
  int top = 0;
  while (top < 62 && std::ldexp(cell, top) < std::max(bounds.width(), bounds.height())) ++top;
  Quadtree tree(boxes, bounds.topLeft(), cell, top);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    overlaps[i] = tree.MeetsAny(boxes[i]);
    tree.Add(i);
  }
  return overlaps;
}

}  // namespace render
