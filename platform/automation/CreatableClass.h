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
};

template <class T>
CreatableClass Creatable(const char* name) {
    return {name, [] { return ObjectPtr(std::make_shared<T>()); }};
}

inline void DeclareClasses(ComponentLibrary& library, std::initializer_list<CreatableClass> classes) {
    for (const CreatableClass& c : classes) library.DeclareClass(c.name, c.create);
}

}  // namespace automation
