#pragma once

#include <QTest>
#include <QWidget>
#include <QWindow>

#include "platform/ui/Colors.h"

namespace tfcanvas::widgettest {

// Input through the window system, in the coordinates of `w`, so that Qt's
// own routing and mouse grab are what the widget sees.
inline QWindow* WindowOf(QWidget* w) {
  return w->window()->windowHandle();
}
inline QPoint InWindow(QWidget* w, QPoint p) {
  return w->mapTo(w->window(), p);
}
inline void Press(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
  QTest::mousePress(WindowOf(w), b, Qt::NoModifier, InWindow(w, p));
}
inline void Move(QWidget* w, QPoint p) {
  QTest::mouseMove(WindowOf(w), InWindow(w, p));
}
inline void Release(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
  QTest::mouseRelease(WindowOf(w), b, Qt::NoModifier, InWindow(w, p));
}
inline void DoubleClick(QWidget* w, QPoint p) {
  QTest::mouseDClick(WindowOf(w), Qt::LeftButton, Qt::NoModifier, InWindow(w, p));
}

inline void ShowAndWait(QWidget* w) {
  w->show();
  (void)QTest::qWaitForWindowExposed(w);
}

inline QRgb Rgb(uint32_t color) {
  return ui::ToQColor(color).rgb();
}

// Saves the picture under the build tree when LDS_WIDGET_PNG_DIR is set, to
// look at by hand.
inline void SaveForLooking(const QImage& image, const char* name) {
  const QByteArray dir = qgetenv("LDS_WIDGET_PNG_DIR");
  if (!dir.isEmpty()) image.save(QString::fromUtf8(dir) + "/" + name + ".png");
}

}  // namespace tfcanvas::widgettest
