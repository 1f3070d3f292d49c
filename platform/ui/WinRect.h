#pragma once

#include <cstdint>

namespace ui {

// Edges of a window rectangle; Right and Bottom lie just past the last pixel
// (Right - Left is the width), unlike QRect::right().
struct WinRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const WinRect&, const WinRect&) = default;
};

}  // namespace ui
