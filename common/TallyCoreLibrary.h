#pragma once

#include "tallycore_export.h"

#include <string_view>

#include "platform/automation/ClassFactory.h"
#include "platform/automation/ComponentLibrary.h"

namespace tallycore {

// The component library "TallyCore" with its creatable classes declared. The
// library registers its classes when it is loaded, so a bag can re-create a
// stored CStringsList by identifier without further set-up.
TALLYCORE_EXPORT automation::ComponentLibrary& Library();

TALLYCORE_EXPORT void RegisterServer();
TALLYCORE_EXPORT void UnregisterServer();
// The factory of one of the library's classes; ClassNotAvailable otherwise.
TALLYCORE_EXPORT automation::ClassFactoryPtr GetClassObject(std::string_view classId);
// True when no object made by the library's factories is alive and no lock is
// held.
TALLYCORE_EXPORT bool CanUnloadNow();

}  // namespace tallycore
