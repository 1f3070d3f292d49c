#pragma once

#include <QFont>

#include "labelrender_export.h"

namespace automation {
class Font;
}

namespace render {

// Painter units per point when a label is drawn in twips.
inline constexpr double TwipsPerPoint = 20;

// The QFont that prints an element's font, sized for painter units of one
// twip. Layout names the machine lacks (宋体, 黑体, ...) are mapped to the
// simplified-Chinese Noto faces, and every font falls back to a
// simplified-Chinese face for Han text, so that Chinese prints in the shapes
// of mainland China whatever the locale of the process (a generic fallback
// picks the Japanese shapes under the C locale). Hinting is off so that text
// measures the same at every resolution.
LABELRENDER_EXPORT QFont PrintFont(const automation::Font& font);

}  // namespace render
