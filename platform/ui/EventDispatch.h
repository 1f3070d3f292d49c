#pragma once

#include <utility>

#include "formsui_export.h"

class QObject;

namespace ui {

// Reports the exception being handled (call it inside a catch block): the
// error's number and description on standard error, naming the event and the
// object that raised it, and in a message box through the modal seam when the
// seam in use asks for that (ModalSeam::setShowsHandlerErrors). Never throws.
FORMSUI_EXPORT void ReportHandlerError(const QObject* source, const char* event) noexcept;

// Runs the handlers of one Qt event. An exception thrown through Qt's event
// loop ends the process, so whatever a handler raises is reported here and
// the event is taken as handled.
template <class Handlers>
void DispatchEvent(const QObject* source, const char* event, Handlers&& handlers) noexcept {
  try {
    std::forward<Handlers>(handlers)();
  } catch (...) {
    ReportHandlerError(source, event);
  }
}

}  // namespace ui
