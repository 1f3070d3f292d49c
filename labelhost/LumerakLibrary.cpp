#include "labelhost/LumerakLibrary.h"

#include "labelhost/RadOvezo.h"
#include "platform/automation/ComponentRegistry.h"
#include "platform/automation/CreatableClass.h"
#include "platform/ui/ControlClass.h"

namespace lumerak {
namespace {

// Registers the class while the shared library is loaded.
const struct AutoRegistration {
  AutoRegistration() { RegisterServer(); }
} g_autoRegistration;

}  // namespace

automation::ComponentLibrary& Library() {
  // The registry is created first so that it outlives the library object,
  // whose destructor unregisters from it.
  automation::ComponentRegistry::Instance();
  static struct Declared {
    automation::ComponentLibrary library{"Lumerak"};
    Declared() {
      // A control is placed on a host's window: its identifier gives the
      // maker of such controls.
      automation::DeclareClasses(
          library,
          {{"RadOvezo", [] {
              return automation::ObjectPtr(std::make_shared<ui::ControlClass>(
                  "RadOvezo", [](QWidget* parent) -> QWidget* { return new RadOvezo(parent); }));
            }}});
    }
  } declared;
  return declared.library;
}

void RegisterServer() {
  Library().RegisterServer();
}
void UnregisterServer() {
  Library().UnregisterServer();
}
automation::ClassFactoryPtr GetClassObject(std::string_view classId) {
  return Library().GetClassObject(classId);
}
bool CanUnloadNow() {
  return Library().CanUnloadNow();
}

}  // namespace lumerak
