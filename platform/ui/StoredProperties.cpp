#include "platform/ui/StoredProperties.h"

#include "platform/automation/PropertyBag.h"

namespace ui {

StoredProperties::~StoredProperties() = default;

void StoredProperties::PropertyChanged(std::string_view name) {
  if (sink_) sink_(name);
}

void LoadStoredProperties(StoredProperties& control, automation::IPropertyBag& bag,
                          automation::IErrorLog* errorLog) {
  automation::PropertyBag wrapper(bag, errorLog);
  control.ReadProperties(wrapper);
}

void SaveStoredProperties(StoredProperties& control, automation::IPropertyBag& bag) {
  automation::PropertyBag wrapper(bag);
  control.WriteProperties(wrapper);
}

}  // namespace ui
