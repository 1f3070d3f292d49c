#include "render/RenderError.h"

#include <cstdio>

namespace render {

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  auto escape = [&](unsigned value, const char* form) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, form, value);
    out += buffer;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      escape(c, "\\x%02X");
    } else if (c == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // U+0080 to U+009F in UTF-8: the 8-bit forms of the terminal's controls.
      escape(static_cast<unsigned char>(text[++i]), "\\u%04X");
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace render
