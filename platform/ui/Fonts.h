#pragma once

#include <QFont>

namespace automation {
class Font;
}

namespace ui {

// Maps the layout font names that this machine lacks (宋体 and its kin) to
// the installed CJK font. Idempotent; the first Control calls it.
void InstallFontSubstitutions();

QFont ToQFont(const automation::Font& font);
// Copies name, size, bold, italic, underline and strikethrough into `font`.
void AssignFromQFont(automation::Font& font, const QFont& from);

}  // namespace ui
