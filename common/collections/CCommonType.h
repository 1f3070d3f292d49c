#pragma once

#include "tallycore_export.h"

#include <string>

#include "platform/automation/Object.h"

namespace tallycore {

// A creatable class without members; it exists so that the library's shared
// declarations (EnumSortMode, pbErrorEnum, RECT) are published with it.
class TALLYCORE_EXPORT CCommonType final : public automation::Object {
public:
  static constexpr const char* kClassName = "CCommonType";
  std::string ClassName() const override;
};

}  // namespace tallycore
