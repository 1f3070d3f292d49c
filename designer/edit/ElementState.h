#pragma once

#include "tfcanvas_export.h"

#include <cstddef>
#include <cstdint>
#include <memory>

#include "designer/model/CEntityElement.h"
#include "platform/automation/MemoryPropertyBag.h"

namespace tfcanvas {

// What an element stores, taken through its own persistence: the keys it
// writes (those at their default are left out, as in a file) and nothing else.
// Read back into the element, it gives the element exactly the stored state.
class TFCANVAS_EXPORT ElementState {
public:
  ElementState() = default;
  static ElementState Of(CEntityElement& element);

  // Reads the state into `element`; every key is read, so keys left out
  // return the element to their default.
  void ApplyTo(CEntityElement& element) const;

  bool operator==(const ElementState& other) const;

  // Memory the state holds (an estimate, through what it stores).
  std::size_t Bytes() const;
  // Memory an element holds while a step alone keeps it (an estimate).
  static std::size_t BytesOf(const CEntityElement& element);

private:
  std::shared_ptr<automation::MemoryPropertyBag> bag_;
};

// Position and size in the element's stored units (twips).
struct ElementBounds {
  std::int32_t left = 0, top = 0, width = 0, height = 0;
  static ElementBounds Of(const CEntityElement& e) {
    return {e.Left(), e.Top(), e.Width(), e.Height()};
  }
  void ApplyTo(CEntityElement& e) const { e.SetBound(left, top, width, height); }
  bool operator==(const ElementBounds&) const = default;
};

}  // namespace tfcanvas
