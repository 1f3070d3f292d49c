#pragma once

#include "automation_export.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/automation/ClassFactory.h"
#include "platform/automation/Object.h"

namespace automation {

// The process-wide map between programmatic identifiers ("tfcanvas.CEntityLabel")
// and class ids, with the factory of each class. Identifiers and class ids are
// looked up without regard to letter case. Libraries enter their classes through
// ComponentLibrary::RegisterServer.
class AUTOMATION_EXPORT ComponentRegistry {
public:
  static ComponentRegistry& Instance();

  // Registers (or replaces) a class under its factory's identifiers.
  void Register(ClassFactoryPtr factory);
  // Removes the class; nothing happens when it is not registered.
  void Unregister(std::string_view classId);

  bool IsRegistered(std::string_view progId) const;
  // InvalidClassString (-2147221005) when no class has this identifier.
  std::string ClassIdFromProgId(std::string_view progId) const;
  // ClassNotRegistered (-2147221164) when no class has this id.
  std::string ProgIdFromClassId(std::string_view classId) const;
  std::optional<std::string> TryProgIdFromClassId(std::string_view classId) const;

  // A new object of the class named by the identifier: InvalidClassString for
  // an identifier that names no class, CannotCreateObject (429) when the class
  // is registered but its factory fails.
  ObjectPtr CreateObject(std::string_view progId) const;
  ObjectPtr CreateInstance(std::string_view classId) const;
  ClassFactoryPtr GetClassObject(std::string_view classId) const;

  // Programmatic identifier of a persistable object (through its class id);
  // nothing for an object that is not persistable or whose class id is not
  // registered.
  std::optional<std::string> ProgIdOf(const Object& object) const;

private:
  ComponentRegistry() = default;

  mutable std::mutex mutex_;
  std::unordered_map<std::string, ClassFactoryPtr> byClassId_;  // folded class id
  std::unordered_map<std::string, std::string>
      classIdByProgId_;  // folded progid -> folded class id
};

}  // namespace automation

namespace automation {

// Shorthand for ComponentRegistry::Instance().CreateObject(progId).
AUTOMATION_EXPORT ObjectPtr CreateObject(std::string_view progId);

}  // namespace automation
