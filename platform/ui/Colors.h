#pragma once

#include "uipaint_export.h"

#include <QColor>
#include <cstdint>

namespace ui {

// Colours as the layout model stores them: red in the low byte, then green,
// then blue; bit 31 set means "system colour number <low byte>".
constexpr uint32_t kSystemColorFlag = 0x80000000u;
constexpr uint32_t kButtonFace = 0x8000000Fu;
constexpr uint32_t kBlack = 0x000000u;
constexpr uint32_t kWhite = 0xFFFFFFu;

constexpr uint32_t RGB(int r, int g, int b) {
  return uint32_t(r & 0xFF) | (uint32_t(g & 0xFF) << 8) | (uint32_t(b & 0xFF) << 16);
}

// System colours resolve to fixed values (the stock desktop scheme) rather
// than the Qt style's palette, so that drawings are the same on every machine.
// An unknown system colour number resolves to black.
UIPAINT_EXPORT QColor ToQColor(uint32_t color);
UIPAINT_EXPORT uint32_t FromQColor(const QColor& color);

// The plain RGB value of a colour, with system colours resolved.
UIPAINT_EXPORT uint32_t ResolveColor(uint32_t color);

}  // namespace ui
