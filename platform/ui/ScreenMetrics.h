#pragma once

#include "formsui_export.h"

namespace ui {

// Twips per pixel of the primary screen, 1440 / logical dpi (15 at 96 dpi).
FORMSUI_EXPORT double ScreenTwipsPerPixelX();
FORMSUI_EXPORT double ScreenTwipsPerPixelY();

// Makes the runtime's twips-per-pixel queries answer from the screen; called
// once a QApplication exists (the first Control calls it too).
FORMSUI_EXPORT void InstallScreenMetrics();

}  // namespace ui
