// Internal header: not installed. Part of tfcanvas's own code and its tests.
#pragma once

#include "tfcanvas_export.h"

#include <cstdint>

#include "platform/automation/Collection.h"

namespace tfcanvas {

// Where a cell layout's border lists are stored when they belong to someone
// else (the design canvas: the label it shows). The layout works on the
// numbers it reads from here, keeps them only while the revision of that
// axis stays the same, and writes every border it moves back at once.
class TFCANVAS_EXPORT IScaleSource {
public:
  virtual ~IScaleSource();

  // The stored borders of one axis, as items to be read as numbers; null or
  // empty when none are stored.
  virtual automation::CollectionPtr ReadScales(bool rows) = 0;
  // Stores the borders of one axis (numbers).
  virtual void WriteScales(bool rows, const automation::CollectionPtr& borders) = 0;
  // Changes whenever the stored list of that axis may have changed.
  virtual std::uint64_t ScalesRevision(bool rows) = 0;
};

}  // namespace tfcanvas
