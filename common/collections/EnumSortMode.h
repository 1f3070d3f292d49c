#pragma once

#include <cstdint>

namespace tallycore {

// How CHashVariant orders and matches its keys; the values are the stored codes.
enum class EnumSortMode : std::int32_t {  // fixed name
  smString = 0,                           // fixed name; as text, without regard to letter case
  smNumber = 1,                           // fixed name; as the number that starts the text
};

}  // namespace tallycore
