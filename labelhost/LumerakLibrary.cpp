#include "labelhost/LumerakLibrary.h"

#include "labelhost/RadOvezo.h"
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
  // Every creatable class of the library; add a line to publish another.
  static const automation::LibraryDeclaration declared{
      "Lumerak",
      {
          ui::ControlClass::Creatable<RadOvezo>("RadOvezo"),
      }};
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
