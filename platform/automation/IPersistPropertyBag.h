#pragma once

#include "automation_export.h"

#include <string>

namespace automation {

class IErrorLog;
class IPropertyBag;

// The persistable-object contract. A persistable class derives from Object and
// from this interface; a bag finds the contract with dynamic_cast and obtains
// the object's programmatic identifier from its class id through the registry.
class AUTOMATION_EXPORT IPersistPropertyBag {
public:
  virtual ~IPersistPropertyBag() = default;

  // Registry class id of the object's class; empty when it has none.
  virtual std::string ClassId() const = 0;
  virtual void InitNew() {}
  virtual void Load(IPropertyBag& bag, IErrorLog* errorLog) = 0;
  virtual void Save(IPropertyBag& bag, bool clearDirty, bool saveAllProperties) = 0;
};

}  // namespace automation
