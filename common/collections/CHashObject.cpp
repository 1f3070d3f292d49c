#include "common/collections/CHashObject.h"

#include "platform/automation/Error.h"

namespace tallycore {

CHashObject::CHashObject() : table_(automation::Variant::Nothing()) {}

void CHashObject::SetItem(std::string_view key, const automation::Variant& newValue) {
  if (!newValue.IsObject()) automation::Raise(automation::err::ObjectRequired);
  table_.SetItem(key, newValue);
}

automation::Variant CHashObject::GetItem(std::string_view key,
                                         const automation::Variant& defValue) const {
  // The default is an object parameter: a plain value fails even when the
  // key is present.
  if (!defValue.IsMissing() && !defValue.IsObject())
    automation::Raise(automation::err::ObjectRequired);
  if (const automation::Variant* found = table_.Find(key)) return *found;
  return defValue.IsMissing() ? automation::Variant::Nothing() : defValue;
}

std::string CHashObject::ClassName() const {
  return kClassName;
}

}  // namespace tallycore
