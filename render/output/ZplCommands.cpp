#include "render/output/ZplCommands.h"

#include <algorithm>
#include <cstdio>

namespace render {
namespace {

bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

// What a printer would read as the start of a command, or as no character.
bool NeedsHex(unsigned char c) {
  return c == '^' || c == '~' || IsControl(c);
}

std::string Position(int x, int y) {
  return "^FO" + std::to_string(std::max(0, x)) + "," + std::to_string(std::max(0, y));
}

}  // namespace

std::string ZplCommands::FieldData(std::string_view data, bool fieldBlock) {
  const bool hex = std::any_of(data.begin(), data.end(),
                               [](char c) { return NeedsHex(static_cast<unsigned char>(c)); });
  std::string field = hex ? "^FH_^FD" : "^FD";
  field.reserve(field.size() + data.size() + 3);
  for (const char c : data) {
    const auto byte = static_cast<unsigned char>(c);
    if (hex && (NeedsHex(byte) || byte == '_')) {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "_%02X", byte);
      field += escaped;
    } else if (fieldBlock && c == '\\') {
      field += "\\\\";
    } else {
      field += c;
    }
  }
  return field + "^FS";
}

std::string ZplCommands::Text(int x, int y, int width, int height, char justify,
                              std::string_view text) {
  const std::string h = std::to_string(height);
  return Position(x, y) + "^A0N," + h + "," + h + "^FB" + std::to_string(std::max(1, width)) +
         ",1,0," + justify + ",0" + FieldData(text, true) + "\n";
}

std::string ZplCommands::Box(int x, int y, int width, int height, int thickness) {
  thickness = std::max(1, thickness);
  return Position(x, y) + "^GB" + std::to_string(std::max(width, thickness)) + "," +
         std::to_string(std::max(height, thickness)) + "," + std::to_string(thickness) +
         ",B,0^FS\n";
}

}  // namespace render
