#include "labelhost/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/automation/Rounding.h"
#include "platform/ui/ScreenMetrics.h"

namespace lumerak {

QSize TwipsToPixels(double widthTwips, double heightTwips) {
  return {automation::RoundToInt32(widthTwips / ui::ScreenTwipsPerPixelX()),
          automation::RoundToInt32(heightTwips / ui::ScreenTwipsPerPixelY())};
}

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // The frame is not known before the first show; the inner size is close.
  const QSize size = window->frameGeometry().size();
  window->move(area.x() + (area.width() - size.width()) / 2,
               area.y() + (area.height() - size.height()) / 2);
}

void MakeFixedDialog(QWidget* dialog, double widthTwips, double heightTwips) {
  // Qt::Dialog keeps the window out of the task bar.
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  dialog->setFixedSize(TwipsToPixels(widthTwips, heightTwips));
  CentreOnScreen(dialog);
}

}  // namespace lumerak
