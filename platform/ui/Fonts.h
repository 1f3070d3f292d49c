#pragma once

#include "uipaint_export.h"

#include <QFont>

namespace automation {
class Font;
}

namespace ui {

// Maps the layout font names that this machine lacks (宋体 and its kin) to
// the installed CJK font. Idempotent; the first Control calls it.
UIPAINT_EXPORT void InstallFontSubstitutions();

UIPAINT_EXPORT QFont ToQFont(const automation::Font& font);
// Copies name, size, bold, italic, underline and strikethrough into `font`.
UIPAINT_EXPORT void AssignFromQFont(automation::Font& font, const QFont& from);

}  // namespace ui
