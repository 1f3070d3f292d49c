// Internal header: not installed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace render::celltext {

// A number as a person writes it: no exponent, no trailing zeros, an
// integer without a decimal point (1E+7 is "10000000"); with `decimals` at
// least 0, that many digits after the point.
std::string Number(double value, int decimals = -1);

// A spreadsheet day number (days since 1899-12-30, the fraction the time of
// day) as an ISO date, or date and time when it has a time; nothing for a
// number outside the years 1-9999.
std::optional<std::string> SerialDate(double serial, bool from1904);

// The ISO date of an ISO date-time whose time is midnight, else the text
// itself without its fraction of a second.
std::string IsoDate(std::string_view dateTime);

}  // namespace render::celltext
