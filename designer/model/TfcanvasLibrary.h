#pragma once

#include "tfcanvasmodel_export.h"

#include <string_view>

#include "platform/automation/ClassFactory.h"
#include "platform/automation/ComponentLibrary.h"

namespace tfcanvas {

// The component library "tfcanvas" with its creatable classes declared. The
// library registers its classes when it is loaded, so that a bag can re-create
// stored labels, elements and lists by identifier wherever tfcanvas is loaded.
// It lives in the layout model, so a tool without Qt has these classes; the
// controls of tfcanvas join it when that library loads (TfcanvasControls.cpp).
TFCANVASMODEL_EXPORT automation::ComponentLibrary& Library();

TFCANVASMODEL_EXPORT void RegisterServer();
TFCANVASMODEL_EXPORT void UnregisterServer();
// The factory of one of the library's classes; ClassNotAvailable otherwise.
TFCANVASMODEL_EXPORT automation::ClassFactoryPtr GetClassObject(std::string_view classId);
// True when no object made by the library's factories is alive and no lock is
// held.
TFCANVASMODEL_EXPORT bool CanUnloadNow();

}  // namespace tfcanvas
