#pragma once

#include "automation_export.h"

#include <functional>

namespace automation {

// Twips per pixel of the screen, asked of the provider at every call (the
// screen may change), 15 (96 pixels per inch) until the UI layer installs one.
AUTOMATION_EXPORT double TwipsPerPixelX();
AUTOMATION_EXPORT double TwipsPerPixelY();

// Installs the providers; an empty function restores 15 for that direction,
// and an answer that is not a positive number reads as 15.
AUTOMATION_EXPORT void SetTwipsPerPixelProvider(std::function<double()> x,
                                                std::function<double()> y);

}  // namespace automation
