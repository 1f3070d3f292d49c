#pragma once

#include "tfcanvasmodel_export.h"

#include "common/shared/BasicKeyedTable.h"

namespace tfcanvas {

// tfcanvas's own keyed value table ("tfcanvas.CRegistBook"); the design canvas
// keeps its element controls in one, keyed by element name. Same behaviour as
// TallyCore's CHashTable, separate class identity.
class TFCANVASMODEL_EXPORT CRegistBook final : public tallycore::BasicKeyedTable<CRegistBook> {
public:
  static constexpr const char* kClassName = "CRegistBook";
};

using CRegistBookPtr = std::shared_ptr<CRegistBook>;

}  // namespace tfcanvas

// Instantiated once, in tfcanvas.
extern template class tallycore::BasicKeyedTable<tfcanvas::CRegistBook>;
