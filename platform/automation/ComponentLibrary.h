#pragma once

#include "automation_export.h"

#include <memory>
#include <string>
#include <string_view>

#include "platform/automation/ClassFactory.h"

namespace automation {

// The classes of one component library ("tfcanvas", "TallyCore"), each with a
// factory, and the library's life counters. A library declares its classes
// once (typically from a static object in its shared library), then calls
// RegisterServer so that the process-wide ComponentRegistry can create them by
// identifier without the caller linking the library.
//
//   static automation::ComponentLibrary& Library() {
//       static automation::ComponentLibrary lib("tfcanvas");
//       return lib;
//   }
//   Library().DeclareClass("CEntityLabel", [] { return std::make_shared<CEntityLabel>(); });
//   Library().RegisterServer();
class AUTOMATION_EXPORT ComponentLibrary {
public:
  explicit ComponentLibrary(std::string name);
  ~ComponentLibrary();  // unregisters the library's classes
  ComponentLibrary(const ComponentLibrary&) = delete;
  ComponentLibrary& operator=(const ComponentLibrary&) = delete;

  const std::string& Name() const;

  // Declares class `className` with programmatic identifier Name() + "." +
  // className and the given class id (empty: ClassIdForProgId of that
  // identifier). Declaring a class name twice replaces its factory. A class
  // declared after RegisterServer is registered at once.
  void DeclareClass(std::string_view className, ClassFactory::Create create,
                    std::string classId = {});

  // Enters every declared class into the registry / removes them again.
  void RegisterServer();
  void UnregisterServer();
  bool IsRegistered() const;

  // The factory of one of this library's classes; ClassNotAvailable when the
  // class id is not one of them.
  ClassFactoryPtr GetClassObject(std::string_view classId) const;

  // True when no object created by this library's factories is alive and no
  // lock is held.
  bool CanUnloadNow() const;
  long LiveObjects() const;
  long Locks() const;

  struct State;

private:
  std::shared_ptr<State> state_;
};

// A stable class id for a programmatic identifier, in registry form
// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", derived from the identifier's
// case-folded text, so that a library and its classes agree on it without
// keeping a table.
AUTOMATION_EXPORT std::string ClassIdForProgId(std::string_view progId);

}  // namespace automation
