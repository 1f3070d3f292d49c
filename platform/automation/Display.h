#pragma once

#include <functional>

namespace automation {

// Twips per pixel of the screen, asked of the provider at every call (the
// screen may change), 15 (96 pixels per inch) until the UI layer installs one.
double TwipsPerPixelX();
double TwipsPerPixelY();

// Installs the providers; an empty function restores 15 for that direction,
// and an answer that is not a positive number reads as 15.
void SetTwipsPerPixelProvider(std::function<double()> x, std::function<double()> y);

}  // namespace automation
