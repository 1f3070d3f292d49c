#pragma once

#include <string_view>

#include "lumerak_export.h"
#include "platform/automation/ClassFactory.h"
#include "platform/automation/ComponentLibrary.h"

namespace lumerak {

// The component library "Lumerak": its one public class is the host control
// RadOvezo ("Lumerak.RadOvezo"). The library registers it when it is loaded.
LUMERAK_EXPORT automation::ComponentLibrary& Library();

LUMERAK_EXPORT void RegisterServer();
LUMERAK_EXPORT void UnregisterServer();
// The factory of the library's class; ClassNotAvailable otherwise.
LUMERAK_EXPORT automation::ClassFactoryPtr GetClassObject(std::string_view classId);
// True when no object made by the library's factory is alive and no lock is
// held.
LUMERAK_EXPORT bool CanUnloadNow();

}  // namespace lumerak
