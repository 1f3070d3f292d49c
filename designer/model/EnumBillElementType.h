#pragma once

#include <cstdint>

namespace tfcanvas {

// Kind of a layout element; stored in layout files as its number ("TypeCode").
enum EnumBillElementType : std::int32_t {
  betField = 0,
  betTable = 1,
  betLabel = 2,
  betDate = 3,
  betCheckBox = 4,
  betOption = 5,
  betCmbBox = 6,
  betBarcode = 7,
};

}  // namespace tfcanvas
