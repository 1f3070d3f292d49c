#pragma once

#include "automation_export.h"

#include <string>
#include <string_view>

namespace automation {

// Letter case of ASCII only: for the classic keywords ("True", "AM", "&H")
// and names that are ASCII by definition.
constexpr char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
AUTOMATION_EXPORT bool EqualsAsciiNoCase(std::string_view a, std::string_view b);

// Simple Unicode case folding of UTF-8 text (each code point mapped to its
// lower-case form after upper-casing, through the C.UTF-8 locale's tables), so
// "Ä" and "ä" fold alike. Bytes that are not valid UTF-8 are kept unchanged.
// Every case-insensitive comparison of user text goes through it.
AUTOMATION_EXPORT std::string FoldCase(std::string_view text);
// FoldCase(a) == FoldCase(b), without folding when both are ASCII.
AUTOMATION_EXPORT bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace automation
