#pragma once

#include "automation_export.h"

#include <cstdint>

namespace automation {

// The platform's window rectangle: edge coordinates, Right and Bottom just
// past the last pixel (Right - Left is the width, unlike QRect::right()).
// The drag engine's DragRect and the common library's published RECT are
// this record under their own names.
struct AUTOMATION_EXPORT Rect {
  std::int32_t Left = 0;    // fixed name
  std::int32_t Top = 0;     // fixed name
  std::int32_t Right = 0;   // fixed name
  std::int32_t Bottom = 0;  // fixed name

  std::int32_t Width() const { return Right - Left; }
  std::int32_t Height() const { return Bottom - Top; }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace automation
