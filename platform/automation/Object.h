#pragma once

#include "automation_export.h"

#include <atomic>
#include <memory>
#include <string>

namespace automation {

// Base of every object shared by reference through the runtime (values of
// Variants, items of Collections, objects created by the registry).
class AUTOMATION_EXPORT Object : public std::enable_shared_from_this<Object> {
public:
  Object() = default;
  // A copy is a new object that no class factory handed out: it is not
  // counted among its library's live objects.
  Object(const Object& other);
  Object& operator=(const Object& other);
  virtual ~Object();

  // Name of the class for messages and debugging; "Object" unless overridden.
  virtual std::string ClassName() const;

  // Counts the object in `live` until it is destroyed; a class factory calls
  // it for each object it hands out, so that its library knows when none is
  // left. Counted once: a later call changes nothing.
  static void CountAsLive(Object& object, std::shared_ptr<std::atomic<long>> live);

private:
  // The counter this object is counted in; shared, so it outlives the
  // library state should the object outlive the library.
  std::shared_ptr<std::atomic<long>> live_;
};

using ObjectPtr = std::shared_ptr<Object>;

}  // namespace automation
