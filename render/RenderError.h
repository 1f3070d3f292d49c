#pragma once

#include <stdexcept>
#include <string>

#include "labelrender_export.h"

namespace render {

// A render that cannot go on: bad data, a value a symbology cannot encode, an
// output that cannot be written. The message is ready to show to a user.
class LABELRENDER_EXPORT RenderError : public std::runtime_error {
public:
  explicit RenderError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace render
