#include "platform/ui/Colors.h"

#include <array>

namespace ui {
namespace {

// The stock desktop scheme, by system colour number, as 0xRRGGBB.
constexpr std::array<uint32_t, 31> kSystemColors = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};

}  // namespace

uint32_t ResolveColor(uint32_t color) {
  if (color & kSystemColorFlag) {
    const uint32_t index = color & 0xFF;
    if ((color & 0x7FFFFF00u) != 0 || index >= kSystemColors.size()) return 0;
    const uint32_t rgb = kSystemColors[index];
    return RGB(int(rgb >> 16), int(rgb >> 8), int(rgb));
  }
  return color & 0xFFFFFFu;
}

QColor ToQColor(uint32_t color) {
  const uint32_t c = ResolveColor(color);
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

uint32_t FromQColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return RGB(rgb.red(), rgb.green(), rgb.blue());
}

}  // namespace ui
