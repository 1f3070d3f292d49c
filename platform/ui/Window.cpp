#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QWidget>

namespace ui {
namespace {
constexpr const char* kSuspendDepth = "lds_suspend_depth";
}

void DoEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void SuspendDrawing(QWidget* window) {
  if (!window) return;
  const int depth = window->property(kSuspendDepth).toInt();
  if (depth == 0) window->setUpdatesEnabled(false);
  window->setProperty(kSuspendDepth, depth + 1);
}

void ResumeDrawing(QWidget* window) {
  if (!window) return;
  const int depth = window->property(kSuspendDepth).toInt();
  if (depth <= 0) return;  // unbalanced resume: nothing was suspended
  window->setProperty(kSuspendDepth, depth - 1);
  if (depth == 1) window->setUpdatesEnabled(true);
}

QPoint ClientToScreen(const QWidget* window, QPoint client) {
  return window ? window->mapToGlobal(client) : client;
}

QPoint ScreenToClient(const QWidget* window, QPoint screen) {
  return window ? window->mapFromGlobal(screen) : screen;
}

automation::Rect ScreenRectOf(const QWidget* window) {
  if (!window) return {};
  QRect r = window->isWindow() ? window->frameGeometry() : window->geometry();
  if (!window->isWindow() && window->parentWidget())
    r.moveTopLeft(window->parentWidget()->mapToGlobal(r.topLeft()));
  return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

}  // namespace ui
