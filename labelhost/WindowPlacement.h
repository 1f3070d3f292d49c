#pragma once

#include <QSize>

class QWidget;

namespace lumerak {

// A size in twips as pixels of the screen (15 twips per pixel at 96 dpi).
QSize TwipsToPixels(double widthTwips, double heightTwips);

// Places `window` in the middle of the screen's work area.
void CentreOnScreen(QWidget* window);

// A fixed dialog frame without minimise and maximise boxes and without a task
// bar entry, `widthTwips` by `heightTwips`, centred on the screen.
void MakeFixedDialog(QWidget* dialog, double widthTwips, double heightTwips);

}  // namespace lumerak
