#pragma once

#include "tallycore_export.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "common/collections/EnumSortMode.h"
#include "common/collections/SortedTable.h"
#include "platform/automation/Object.h"
#include "platform/automation/Variant.h"

namespace tallycore {

// Values of any kind under text keys, sorted by key as text (letter case
// ignored) or as numbers, as SortMode says, and found by bisection; positions
// count from 0. Plain values are copied, objects held by reference.
class TALLYCORE_EXPORT CHashVariant final : public automation::Object {
public:
  static constexpr const char* kClassName = "CHashVariant";

  CHashVariant();

  EnumSortMode SortMode() const { return table_.SortMode(); }  // fixed name
  // Existing entries are not re-sorted. Invalid property value (380) for a
  // value that is neither smString nor smNumber.
  void setSortMode(EnumSortMode mode) { table_.setSortMode(mode); }  // fixed name

  void SetItem(std::string_view key, const automation::Variant& newValue) {
    table_.SetItem(key, newValue);
  }
  void setCapacity(std::int32_t n) { table_.setCapacity(n); }
  std::int32_t Capacity() const { return table_.Capacity(); }
  // The value under `key`; else `defValue` when given; else Null.
  automation::Variant GetItem(std::string_view key, const automation::Variant& defValue =
                                                        automation::Variant::Missing()) const;
  void RemoveItem(std::string_view key) { table_.RemoveItem(key); }
  void Remove(std::int32_t index) { table_.Remove(index); }
  std::int32_t Count() const { return table_.Count(); }
  automation::Variant Item(std::int16_t index) const { return table_.Item(index); }
  std::string Key(std::int16_t index) const { return table_.Key(index); }
  std::int32_t IndexOfItem(std::string_view key) const { return table_.IndexOfItem(key); }
  void Clear() { table_.Clear(); }

  std::string ClassName() const override;

private:
  SortedTable table_;
};

}  // namespace tallycore
