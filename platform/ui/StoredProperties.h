#pragma once

#include <functional>
#include <string_view>

#include "formsui_export.h"

namespace automation {
class IErrorLog;
class IPropertyBag;
class PropertyBag;
}  // namespace automation

namespace ui {

// The stored properties of a control, which its container keeps for it: the
// container reads them from its bag when it loads the control, writes them
// when it saves it, and is told when a setter changes one. A control placed
// for the first time gets its initial values instead.
class FORMSUI_EXPORT StoredProperties {
public:
  using ChangeSink = std::function<void(std::string_view name)>;

  virtual ~StoredProperties();

  virtual void InitProperties() = 0;
  // Values that do not convert leave their property as it was.
  virtual void ReadProperties(automation::PropertyBag& bag) = 0;
  virtual void WriteProperties(automation::PropertyBag& bag) = 0;

  // Where changes are reported (the container's site); none by default.
  void setChangeSink(ChangeSink sink) { sink_ = std::move(sink); }

protected:
  void PropertyChanged(std::string_view name);

private:
  ChangeSink sink_;
};

// Loads or saves a control's stored properties through any bag, leaving out
// values equal to their defaults on saving.
FORMSUI_EXPORT void LoadStoredProperties(StoredProperties& control, automation::IPropertyBag& bag,
                                         automation::IErrorLog* errorLog = nullptr);
FORMSUI_EXPORT void SaveStoredProperties(StoredProperties& control, automation::IPropertyBag& bag);

}  // namespace ui
