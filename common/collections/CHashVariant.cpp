#include "common/collections/CHashVariant.h"

namespace tallycore {

CHashVariant::CHashVariant() : table_(automation::Variant::Null()) {}

automation::Variant CHashVariant::GetItem(std::string_view key,
                                          const automation::Variant& defValue) const {
  if (const automation::Variant* found = table_.Find(key)) return *found;
  return defValue.IsMissing() ? automation::Variant::Null() : defValue;
}

std::string CHashVariant::ClassName() const {
  return kClassName;
}

}  // namespace tallycore
