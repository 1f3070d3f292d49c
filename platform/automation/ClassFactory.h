#pragma once

#include "automation_export.h"

#include <functional>
#include <memory>
#include <string>

#include "platform/automation/Object.h"

namespace automation {

class ComponentLibrary;

// Creates the objects of one class of a component library. The library counts
// the objects it hands out and the locks held on it, for CanUnloadNow.
class AUTOMATION_EXPORT ClassFactory {
public:
  using Create = std::function<ObjectPtr()>;

  virtual ~ClassFactory();

  // A new object; CannotCreateObject (429) when the class's own construction
  // fails or yields no object.
  virtual ObjectPtr CreateInstance() = 0;
  // Keeps the library loaded while locked (counted: each true needs a false).
  virtual void LockServer(bool lock) = 0;

  virtual const std::string& ClassId() const = 0;
  virtual const std::string& ProgId() const = 0;
};

using ClassFactoryPtr = std::shared_ptr<ClassFactory>;

}  // namespace automation
