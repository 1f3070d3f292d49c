#pragma once

#include "formsui_export.h"

#include <QImage>
#include <vector>

namespace ui {

// A monochrome tile for pattern fills (a dotted grid is a tile whose only
// set pixel is the top-left one). Any size from 1x1 to 256x256.
class FORMSUI_EXPORT FillPattern {
public:
  FillPattern(int width, int height);
  // One row per string; any character but ' ' and '.' marks a set pixel.
  static FillPattern FromRows(const std::vector<const char*>& rows);
  // A size x size tile whose only set pixel is (0, 0).
  static FillPattern Dot(int size);

  int width() const { return m_Width; }
  int height() const { return m_Height; }
  bool isSet(int x, int y) const;
  void set(int x, int y, bool on = true);

  // The tile in two colours (ARGB32 premultiplied, opaque).
  QImage toImage(QRgb setColor, QRgb unsetColor) const;

  // Patterns of every size are supported, so callers need no 8x8 limit.
  static constexpr bool LargePatternsSupported = true;
  static constexpr int MaxSize = 256;

private:
  int m_Width;
  int m_Height;
  std::vector<bool> m_Bits;
};

}  // namespace ui
