#pragma once

#include "tallycore_export.h"

#include "common/shared/BasicKeyedTable.h"

namespace tallycore {

// TallyCore's keyed value table ("TallyCore.CHashTable"); tfcanvas has the same
// table as tfcanvas::CRegistBook.
class TALLYCORE_EXPORT CHashTable final : public BasicKeyedTable<CHashTable> {
public:
  static constexpr const char* kClassName = "CHashTable";
};

using CHashTablePtr = std::shared_ptr<CHashTable>;

}  // namespace tallycore

// Instantiated once, in TallyCore.
extern template class tallycore::BasicKeyedTable<tallycore::CHashTable>;
