#include "designer/TfcanvasLibrary.h"

#include "designer/model/CEntityElement.h"
#include "designer/model/CEntityLabel.h"
#include "designer/model/CRegistBook.h"
#include "designer/model/CStrings.h"
#include "designer/surface/layoutField.h"
#include "designer/surface/layoutFieldEx.h"
#include "designer/surface/tfDesigner.h"
#include "designer/widgets/epHeader.h"
#include "platform/automation/ComponentRegistry.h"
#include "platform/automation/CreatableClass.h"
#include "platform/ui/ControlClass.h"

namespace tfcanvas {

namespace {

// A control is created on a host's window: its identifier gives the maker of
// such controls. A control with a fixed class id is registered under it.
automation::CreatableClass Control(const char* name, ui::ControlClass::Make make, const char* classId = nullptr) {
    return {name, [name, make] { return automation::ObjectPtr(std::make_shared<ui::ControlClass>(name, make)); },
            classId};
}

// Registers the classes while the shared library is loaded.
const struct AutoRegistration {
    AutoRegistration() { RegisterServer(); }
} g_autoRegistration;

}  // namespace

automation::ComponentLibrary& Library() {
    // The registry is created first so that it outlives the library object,
    // whose destructor unregisters from it.
    automation::ComponentRegistry::Instance();
    static struct Declared {
        automation::ComponentLibrary library{"tfcanvas"};
        Declared() {
            // Every creatable class of the library; add a line to publish another.
            automation::DeclareClasses(library, {
                automation::Creatable<CStrings>("CStrings"),
                automation::Creatable<CRegistBook>("CRegistBook"),
                automation::Creatable<CEntityLabel>("CEntityLabel"),
                automation::Creatable<CEntityElement>("CEntityElement"),
                Control("tfDesigner", [](QWidget* parent) -> QWidget* { return new tfDesigner(parent); }),
                Control("layoutField", [](QWidget* parent) -> QWidget* { return new layoutField(parent); }),
                Control("layoutFieldEx", [](QWidget* parent) -> QWidget* { return new layoutFieldEx(parent); }),
                Control("epHeader", [](QWidget* parent) -> QWidget* { return new epHeader(parent); },
                        epHeader::kClassId),
            });
        }
    } declared;
    return declared.library;
}

void RegisterServer() { Library().RegisterServer(); }
void UnregisterServer() { Library().UnregisterServer(); }
automation::ClassFactoryPtr GetClassObject(std::string_view classId) { return Library().GetClassObject(classId); }
bool CanUnloadNow() { return Library().CanUnloadNow(); }

}  // namespace tfcanvas
