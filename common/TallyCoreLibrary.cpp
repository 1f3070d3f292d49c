#include "common/TallyCoreLibrary.h"

#include <memory>

#include "common/collections/CCommonType.h"
#include "common/collections/CHashObject.h"
#include "common/collections/CHashTable.h"
#include "common/collections/CHashVariant.h"
#include "common/collections/CStringsList.h"
#include "common/xmlbag/CXmlPropertyBag.h"
#include "platform/automation/ComponentRegistry.h"

namespace tallycore {

namespace {

template <class T>
automation::ObjectPtr Make() {
    return std::make_shared<T>();
}

struct CreatableClass {
    const char* name;  // programmatic identifier "TallyCore." + name
    automation::ClassFactory::Create create;
};

// Every creatable class of the library; add a line here to publish another.
const CreatableClass kClasses[] = {
    {"CStringsList", Make<CStringsList>},
    {"CHashTable", Make<CHashTable>},
    {"CHashObject", Make<CHashObject>},
    {"CHashVariant", Make<CHashVariant>},
    {"CCommonType", Make<CCommonType>},
    {"CXmlPropertyBag", Make<CXmlPropertyBag>},
};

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
        automation::ComponentLibrary library{"TallyCore"};
        Declared() {
            for (const CreatableClass& c : kClasses) library.DeclareClass(c.name, c.create);
        }
    } declared;
    return declared.library;
}

void RegisterServer() { Library().RegisterServer(); }
void UnregisterServer() { Library().UnregisterServer(); }
automation::ClassFactoryPtr GetClassObject(std::string_view classId) { return Library().GetClassObject(classId); }
bool CanUnloadNow() { return Library().CanUnloadNow(); }

}  // namespace tallycore
