#pragma once

#include "formsui_export.h"

#include <QPoint>

#include "platform/automation/Rect.h"

class QWidget;

namespace ui {

// Lets pending window events run (input, timers, deferred repaints).
FORMSUI_EXPORT void DoEvents();

// Stops all drawing of a window until the matching ResumeDrawing; calls nest.
FORMSUI_EXPORT void SuspendDrawing(QWidget* window);
FORMSUI_EXPORT void ResumeDrawing(QWidget* window);

FORMSUI_EXPORT QPoint ClientToScreen(const QWidget* window, QPoint client);
FORMSUI_EXPORT QPoint ScreenToClient(const QWidget* window, QPoint screen);
// The window's outer rectangle in screen coordinates.
FORMSUI_EXPORT automation::Rect ScreenRectOf(const QWidget* window);

}  // namespace ui
