#pragma once

#include "automation_export.h"

#include <cstdint>
#include <string_view>

#include "platform/automation/Variant.h"

namespace automation {

class IErrorLog;
class IPropertyBag;

// The property-bag object handed to a class's WriteProperties/ReadProperties,
// over any IPropertyBag. It leaves a value out when it equals its default by
// value (EqualByValue: Currency 9 equals the default 9), and a name that is
// absent reads as its default.
class AUTOMATION_EXPORT PropertyBag {
public:
  explicit PropertyBag(IPropertyBag& bag, IErrorLog* errorLog = nullptr);

  void WriteProperty(std::string_view name, const Variant& value,
                     const Variant& defaultValue = Variant::Missing());
  // The stored value, or `defaultValue` when absent (Empty when no default is
  // given). Errors of the bag pass to the caller.
  Variant ReadProperty(std::string_view name, const Variant& defaultValue = Variant::Missing());

  // IPropertyBag::NextNumberedKey of the bag.
  std::int64_t NextNumberedKey(std::string_view prefix, std::int64_t from, std::int64_t to);

  IPropertyBag& Bag() const { return bag_; }
  IErrorLog* ErrorLog() const { return errorLog_; }

private:
  IPropertyBag& bag_;
  IErrorLog* errorLog_;
};

}  // namespace automation
