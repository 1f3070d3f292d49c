// Internal header: not installed. Part of TallyCore's own code and its tests.
#pragma once

#include "tallycore_export.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallycore {

// Base64 of byte arrays as the bag stores them: the standard alphabet with '='
// padding, written on one line.
class TALLYCORE_EXPORT Base64 {
public:
  static std::string Encode(const std::vector<std::uint8_t>& bytes);

  // XML whitespace anywhere in the text is ignored, since other writers break
  // long base64 content into lines. Returns nothing when the text is not
  // base64 (a foreign character, misplaced padding, a dangling last symbol).
  static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
};

}  // namespace tallycore
