#pragma once

#include <QPoint>

#include "platform/automation/Rect.h"

class QWidget;

namespace ui {

// Lets pending window events run (input, timers, deferred repaints).
void DoEvents();

// Stops all drawing of a window until the matching ResumeDrawing; calls nest.
void SuspendDrawing(QWidget* window);
void ResumeDrawing(QWidget* window);

QPoint ClientToScreen(const QWidget* window, QPoint client);
QPoint ScreenToClient(const QWidget* window, QPoint screen);
// The window's outer rectangle in screen coordinates.
automation::Rect ScreenRectOf(const QWidget* window);

}  // namespace ui
