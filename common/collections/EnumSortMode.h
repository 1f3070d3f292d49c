#pragma once

#include <cstdint>

namespace tallycore {

// How CHashVariant orders and matches its keys.
enum EnumSortMode : std::int32_t {
    smString = 0,  // as text, without regard to letter case
    smNumber = 1,  // as the number that starts the text
};

}  // namespace tallycore
