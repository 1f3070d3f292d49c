#pragma once

#include "tallycore_export.h"

#include "common/shared/BasicStringList.h"

namespace tallycore {

// TallyCore's string list ("TallyCore.CStringsList"); tfcanvas has the same
// list as tfcanvas::CStrings.
class TALLYCORE_EXPORT CStringsList final : public BasicStringList<CStringsList> {
public:
  static constexpr const char* kClassName = "CStringsList";
  static constexpr const char* kProgId = "TallyCore.CStringsList";
};

using CStringsListPtr = std::shared_ptr<CStringsList>;

}  // namespace tallycore

// Instantiated once, in TallyCore.
extern template class tallycore::BasicStringList<tallycore::CStringsList>;
