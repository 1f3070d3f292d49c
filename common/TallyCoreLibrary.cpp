#include "common/TallyCoreLibrary.h"

#include "common/collections/CCommonType.h"
#include "common/collections/CHashObject.h"
#include "common/collections/CHashTable.h"
#include "common/collections/CHashVariant.h"
#include "common/collections/CStringsList.h"
#include "common/xmlbag/CXmlPropertyBag.h"
#include "platform/automation/CreatableClass.h"

namespace tallycore {

namespace {

// Registers the classes while the shared library is loaded.
const struct AutoRegistration {
  AutoRegistration() { RegisterServer(); }
} g_autoRegistration;

}  // namespace

automation::ComponentLibrary& Library() {
  // Every creatable class of the library; add a line to publish another.
  static const automation::LibraryDeclaration declared{
      "TallyCore",
      {
          automation::Creatable<CStringsList>("CStringsList"),
          automation::Creatable<CHashTable>("CHashTable"),
          automation::Creatable<CHashObject>("CHashObject"),
          automation::Creatable<CHashVariant>("CHashVariant"),
          automation::Creatable<CCommonType>("CCommonType"),
          automation::Creatable<CXmlPropertyBag>("CXmlPropertyBag"),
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

}  // namespace tallycore
