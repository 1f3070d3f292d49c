#pragma once

#include "common/collections/BasicKeyedTable.h"

namespace tallycore {

// TallyCore's keyed value table ("TallyCore.CHashTable"); tfcanvas has the same
// table as tfcanvas::CRegistBook.
class CHashTable final : public BasicKeyedTable<CHashTable> {
public:
    static constexpr const char* kClassName = "CHashTable";
};

using CHashTablePtr = std::shared_ptr<CHashTable>;

}  // namespace tallycore

// Instantiated once, in TallyCore.
extern template class tallycore::BasicKeyedTable<tallycore::CHashTable>;
