#pragma once

#include "tfcanvasmodel_export.h"

#include "common/shared/BasicStringList.h"

namespace tfcanvas {

// tfcanvas's own string list ("tfcanvas.CStrings"): the label's scale lists and
// the host's field and font-size lists. Same behaviour as TallyCore's
// CStringsList, separate class identity.
class TFCANVASMODEL_EXPORT CStrings final : public tallycore::BasicStringList<CStrings> {
public:
  static constexpr const char* kClassName = "CStrings";
  static constexpr const char* kProgId = "tfcanvas.CStrings";
};

using CStringsPtr = std::shared_ptr<CStrings>;

}  // namespace tfcanvas

// Instantiated once, in tfcanvas.
extern template class tallycore::BasicStringList<tfcanvas::CStrings>;
