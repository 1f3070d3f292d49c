#include "designer/model/TfcanvasLibrary.h"

#include "designer/model/CEntityElement.h"
#include "designer/model/CEntityLabel.h"
#include "designer/model/CRegistBook.h"
#include "designer/model/CStrings.h"
#include "platform/automation/CreatableClass.h"

namespace tfcanvas {

namespace {

// Registers the classes while the shared library is loaded.
const struct AutoRegistration {
  AutoRegistration() { RegisterServer(); }
} g_autoRegistration;

}  // namespace

automation::ComponentLibrary& Library() {
  // Every creatable class of the library; add a line to publish another.
  static const automation::LibraryDeclaration declared{
      "tfcanvas",
      {
          automation::Creatable<CStrings>("CStrings"),
          automation::Creatable<CRegistBook>("CRegistBook"),
          automation::Creatable<CEntityLabel>("CEntityLabel"),
          automation::Creatable<CEntityElement>("CEntityElement"),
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

}  // namespace tfcanvas
