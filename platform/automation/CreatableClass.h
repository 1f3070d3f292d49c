#pragma once

#include <initializer_list>
#include <memory>

#include "platform/automation/ClassFactory.h"
#include "platform/automation/ComponentLibrary.h"

namespace automation {

// One line of a library's list of creatable classes: the class name (the
// identifier is the library's name, a period and this name) and its factory.
struct CreatableClass {
    const char* name;
    ClassFactory::Create create;
    // The class id the class is known by; null derives one from the identifier.
    const char* classId = nullptr;
};

template <class T>
CreatableClass Creatable(const char* name) {
    return {name, [] { return ObjectPtr(std::make_shared<T>()); }};
}

inline void DeclareClasses(ComponentLibrary& library, std::initializer_list<CreatableClass> classes) {
    for (const CreatableClass& c : classes) library.DeclareClass(c.name, c.create, c.classId ? c.classId : "");
}

}  // namespace automation
