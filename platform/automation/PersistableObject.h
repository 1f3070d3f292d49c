#pragma once

#include "automation_export.h"

#include <string>

#include "platform/automation/IPersistPropertyBag.h"
#include "platform/automation/Object.h"

namespace automation {

class PropertyBag;

// Convenience base of a persistable class written the classic way: it saves in
// WriteProperties and loads in ReadProperties, each given a PropertyBag over
// the bag of the call. Its class id is ClassIdForProgId(ProgId()).
class AUTOMATION_EXPORT PersistableObject : public Object, public IPersistPropertyBag {
public:
  // "library.Class", as declared with ComponentLibrary.
  virtual std::string ProgId() const = 0;
  virtual void WriteProperties(PropertyBag& bag) = 0;
  virtual void ReadProperties(PropertyBag& bag) = 0;

  std::string ClassId() const override;
  void Load(IPropertyBag& bag, IErrorLog* errorLog) override;
  void Save(IPropertyBag& bag, bool clearDirty, bool saveAllProperties) override;
};

}  // namespace automation
