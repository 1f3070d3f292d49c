#pragma once

#include "tallycore_export.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "common/collections/SortedTable.h"
#include "platform/automation/Object.h"
#include "platform/automation/Variant.h"

namespace tallycore {

// Object references under text keys, sorted by key without regard to letter
// case and found by bisection; positions count from 0. Values must be object
// references (the unset one included): anything else is Object required (424).
class TALLYCORE_EXPORT CHashObject final : public automation::Object {
public:
  static constexpr const char* kClassName = "CHashObject";

  CHashObject();

  void SetItem(std::string_view key, const automation::Variant& newValue);
  void setCapacity(std::int32_t n) { table_.setCapacity(n); }
  std::int32_t Capacity() const { return table_.Capacity(); }
  // The object under `key`; else `defValue` when given; else Nothing.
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
