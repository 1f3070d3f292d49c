#pragma once

#include <string_view>

#include "platform/automation/ClassFactory.h"
#include "platform/automation/ComponentLibrary.h"

namespace tfcanvas {

// The component library "tfcanvas" with its creatable classes declared. The
// library registers its classes when it is loaded, so that a bag can re-create
// stored labels, elements and lists by identifier wherever tfcanvas is loaded.
automation::ComponentLibrary& Library();

void RegisterServer();
void UnregisterServer();
// The factory of one of the library's classes; ClassNotAvailable otherwise.
automation::ClassFactoryPtr GetClassObject(std::string_view classId);
// True when no object made by the library's factories is alive and no lock is
// held.
bool CanUnloadNow();

}  // namespace tfcanvas
