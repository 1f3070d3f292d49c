#pragma once

#include <cstdint>

namespace tfcanvas {

// Orientation of a scale header. Any stored value other than htHor behaves as
// htVer.
enum class THeaderType : int32_t {  // fixed name
  htHor = 0,                        // fixed name
  htVer = 1,                        // fixed name
};

}  // namespace tfcanvas
