#include "platform/ui/ScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/automation/Display.h"

namespace ui {
namespace {

double TwipsPerPixel(bool horizontal) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 15.0;
  const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
  return dpi > 0 ? 1440.0 / dpi : 15.0;
}

}  // namespace

double ScreenTwipsPerPixelX() {
  return TwipsPerPixel(true);
}
double ScreenTwipsPerPixelY() {
  return TwipsPerPixel(false);
}

void InstallScreenMetrics() {
  automation::SetTwipsPerPixelProvider(&ScreenTwipsPerPixelX, &ScreenTwipsPerPixelY);
}

}  // namespace ui
