#pragma once

#include "automation_export.h"

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/automation/ClassFactory.h"
#include "platform/automation/ComponentLibrary.h"

namespace automation {

// One line of a library's list of creatable classes: the class name (the
// identifier is the library's name, a period and this name) and its factory.
struct AUTOMATION_EXPORT CreatableClass {
  const char* name;
  ClassFactory::Create create;
  // The class id the class is known by; null derives one from the identifier.
  const char* classId = nullptr;
};

template <class T>
CreatableClass Creatable(const char* name) {
  return {name, [] { return ObjectPtr(std::make_shared<T>()); }};
}

inline void DeclareClasses(ComponentLibrary& library,
                           std::initializer_list<CreatableClass> classes) {
  for (const CreatableClass& c : classes)
    library.DeclareClass(c.name, c.create, c.classId ? c.classId : "");
}

// A component library with its list of creatable classes, kept in a
// function-local static by the library's Library() function:
//
//   automation::ComponentLibrary& Library() {
//       static const automation::LibraryDeclaration declared{"TallyCore", {
//           automation::Creatable<CStringsList>("CStringsList"), ...}};
//       return declared.library;
//   }
//
// The process registry is made before the library object, so that it
// outlives it (the library unregisters from it when it is destroyed).
class AUTOMATION_EXPORT LibraryDeclaration {
  struct AUTOMATION_EXPORT RegistryFirst {
    RegistryFirst();
  } registryFirst_;

public:
  LibraryDeclaration(std::string name, std::initializer_list<CreatableClass> classes);
  mutable ComponentLibrary library;
};

}  // namespace automation
