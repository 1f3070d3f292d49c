// Internal header: not installed.
#pragma once

#include <string>
#include <string_view>

namespace render {

// The GS1 mod-10 check digit (as EAN, UPC, ITF-14, GTIN and SSCC use it)
// of a string of digits, which ends just before the check digit.
char Gs1CheckDigit(std::string_view digits);

// The reason `data`, GS1 element strings with their application identifiers
// in brackets or parentheses, carries a wrong check digit in a GTIN, SSCC or
// GLN (AIs 00, 01, 02, 410 to 417); empty when none is wrong. zint checks the
// identifiers and the lengths, not these digits.
std::string Gs1CheckDigitFault(std::string_view data);

}  // namespace render
