#pragma once

#include "automation_export.h"

#include <memory>
#include <string>

namespace automation {

// Base of every object shared by reference through the runtime (values of
// Variants, items of Collections, objects created by the registry).
class AUTOMATION_EXPORT Object : public std::enable_shared_from_this<Object> {
public:
  Object() = default;
  Object(const Object&) = default;
  Object& operator=(const Object&) = default;
  virtual ~Object();

  // Name of the class for messages and debugging; "Object" unless overridden.
  virtual std::string ClassName() const;
};

using ObjectPtr = std::shared_ptr<Object>;

}  // namespace automation
