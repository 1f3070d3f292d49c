#include "platform/automation/PersistableObject.h"

#include "platform/automation/ComponentLibrary.h"
#include "platform/automation/PropertyBag.h"

namespace automation {

std::string PersistableObject::ClassId() const {
  return ClassIdForProgId(ProgId());
}

void PersistableObject::Load(IPropertyBag& bag, IErrorLog* errorLog) {
  PropertyBag wrapper(bag, errorLog);
  ReadProperties(wrapper);
}

void PersistableObject::Save(IPropertyBag& bag, bool, bool) {
  PropertyBag wrapper(bag);
  WriteProperties(wrapper);
}

}  // namespace automation
