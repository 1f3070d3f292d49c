#pragma once

#include "formsui_export.h"

class QWidget;

namespace ui {

// Whether the host that places a control is designing its form (design mode)
// or running it. A host marks a container; every control inside it asks.
// Controls placed in no marked container are at run time.
FORMSUI_EXPORT void SetDesignMode(QWidget* container, bool designing);
FORMSUI_EXPORT bool InDesignMode(const QWidget* control);

}  // namespace ui
