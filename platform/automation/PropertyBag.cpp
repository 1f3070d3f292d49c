#include "platform/automation/PropertyBag.h"

#include "platform/automation/IPropertyBag.h"

namespace automation {

PropertyBag::PropertyBag(IPropertyBag& bag, IErrorLog* errorLog) : bag_(bag), errorLog_(errorLog) {}

void PropertyBag::WriteProperty(std::string_view name, const Variant& value,
                                const Variant& defaultValue) {
  if (!defaultValue.IsMissing() && EqualByValue(value, defaultValue)) return;
  bag_.Write(name, value);
}

Variant PropertyBag::ReadProperty(std::string_view name, const Variant& defaultValue) {
  // The bag leaves the value untouched when the name is absent, so start
  // from the default.
  Variant value = defaultValue.IsMissing() ? Variant() : defaultValue;
  bag_.Read(name, value, errorLog_);
  return value;
}

std::int64_t PropertyBag::NextNumberedKey(std::string_view prefix, std::int64_t from,
                                          std::int64_t to) {
  return bag_.NextNumberedKey(prefix, from, to);
}

}  // namespace automation
