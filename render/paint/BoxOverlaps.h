#pragma once

#include <QRectF>
#include <vector>

#include "labelrender_export.h"

namespace render {

// Which boxes of a list overlap one that comes before them, in time that
// grows with the number of boxes (times the depth of a quadtree), not with
// its square: a label of many elements asks this of each of them.
class LABELRENDER_EXPORT BoxOverlaps {
public:
  // For each box, whether its inside meets the inside of an earlier box
  // (boxes that only touch do not overlap). Every box must be finite, with
  // a positive width and height.
  static std::vector<bool> WithEarlier(const std::vector<QRectF>& boxes);
};

}  // namespace render
