#include "designer/TfcanvasLibrary.h"

#include <memory>

#include "designer/model/CEntityElement.h"
#include "designer/model/CEntityLabel.h"
#include "designer/model/CRegistBook.h"
#include "designer/model/CStrings.h"
#include "platform/automation/ComponentRegistry.h"

namespace tfcanvas {

namespace {

template <class T>
automation::ObjectPtr Make() {
    return std::make_shared<T>();
}

struct CreatableClass {
    const char* name;  // programmatic identifier "tfcanvas." + name
    automation::ClassFactory::Create create;
};

// Every creatable class of the library; add a line here to publish another.
const CreatableClass kClasses[] = {
    {"CStrings", Make<CStrings>},
    {"CRegistBook", Make<CRegistBook>},
    {"CEntityLabel", Make<CEntityLabel>},
    {"CEntityElement", Make<CEntityElement>},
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
        automation::ComponentLibrary library{"tfcanvas"};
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

}  // namespace tfcanvas
