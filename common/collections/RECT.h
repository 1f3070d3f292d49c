#pragma once

#include <cstdint>

namespace tallycore {

// Published with the library for hosts; no member of the library takes one.
struct RECT {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    friend bool operator==(const RECT&, const RECT&) = default;
};

}  // namespace tallycore
