#include "platform/automation/TextForms.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace automation::text {

std::string_view TrimBlanks(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::optional<double> ParseRadix(std::string_view s, int radix) {
  if (s.empty() || s.size() > (radix == 16 ? 8u : 11u)) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    int d;
    if (IsDigit(c))
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return std::nullopt;
    if (d >= radix) return std::nullopt;
    v = v * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
  }
  if (v > 0xFFFFFFFFu) return std::nullopt;
  // Read as a 32-bit two's-complement value, as the classic does.
  return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
}

}  // namespace

std::optional<DecimalText> SplitDecimal(std::string_view s) {
  s = TrimBlanks(s);
  DecimalText out;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) out.negative = s[i++] == '-';
  bool anyDigit = false;
  long fracDigits = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    anyDigit = true;
    out.digits += s[i];
  }
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && IsDigit(s[i]); ++i) {
      anyDigit = true;
      out.digits += s[i];
      ++fracDigits;
    }
  }
  if (!anyDigit) return std::nullopt;
  long exp = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    ++i;
    bool negExp = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negExp = s[i++] == '-';
    if (i >= s.size() || !IsDigit(s[i])) return std::nullopt;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
      if (exp < 100000) exp = exp * 10 + (s[i] - '0');
    }
    if (negExp) exp = -exp;
  }
  if (i != s.size()) return std::nullopt;
  // Drop leading zeros so that the digit count means magnitude.
  std::size_t nz = out.digits.find_first_not_of('0');
  out.digits = nz == std::string::npos ? std::string() : out.digits.substr(nz);
  out.exponent = exp - fracDigits;
  return out;
}

std::optional<double> ParseNumber(std::string_view s) {
  s = TrimBlanks(s);
  // Plain whole numbers, most of what stored files hold, are read directly:
  // up to 15 digits are exact in a double, so the value (and the sign of a
  // zero) is the one the general path below arrives at.
  const std::size_t signs = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
  if (s.size() > signs && s.size() - signs <= 15) {
    std::uint64_t whole = 0;
    std::size_t i = signs;
    for (; i < s.size() && IsDigit(s[i]); ++i)
      whole = whole * 10 + static_cast<std::uint64_t>(s[i] - '0');
    if (i == s.size())
      return s[0] == '-' ? -static_cast<double>(whole) : static_cast<double>(whole);
  }
  if (s.size() >= 2 && s[0] == '&') {
    if (s[1] == 'H' || s[1] == 'h') return ParseRadix(s.substr(2), 16);
    if (s[1] == 'O' || s[1] == 'o') return ParseRadix(s.substr(2), 8);
    return std::nullopt;
  }
  auto dec = SplitDecimal(s);
  if (!dec) return std::nullopt;
  if (dec->digits.empty()) return dec->negative ? -0.0 : 0.0;
  // from_chars is locale independent, unlike strtod.
  std::string canonical = dec->digits + "e" + std::to_string(dec->exponent);
  double v = 0;
  auto res = std::from_chars(canonical.data(), canonical.data() + canonical.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Too large is not a number we can hold; too small is zero.
    if (static_cast<long>(dec->digits.size()) + dec->exponent > 0) return std::nullopt;
    v = 0;
  } else if (res.ec != std::errc()) {
    return std::nullopt;
  }
  return dec->negative ? -v : v;
}

namespace {

bool ReadInt(std::string_view s, std::size_t& i, int maxDigits, int& out) {
  std::size_t start = i;
  int v = 0;
  while (i < s.size() && IsDigit(s[i]) && static_cast<int>(i - start) < maxDigits)
    v = v * 10 + (s[i++] - '0');
  if (i == start) return false;
  out = v;
  return true;
}

// "h:mm[:ss][ AM|PM]" from position i to the end.
bool ParseTime(std::string_view s, std::size_t i, int& h, int& m, int& sec) {
  sec = 0;
  if (!ReadInt(s, i, 2, h) || i >= s.size() || s[i] != ':') return false;
  ++i;
  std::size_t mStart = i;
  if (!ReadInt(s, i, 2, m) || i - mStart != 2) return false;
  if (i < s.size() && s[i] == ':') {
    ++i;
    std::size_t sStart = i;
    if (!ReadInt(s, i, 2, sec) || i - sStart != 2) return false;
  }
  while (i < s.size() && s[i] == ' ') ++i;
  std::string_view rest = s.substr(i);
  if (!rest.empty()) {
    bool pm;
    if (EqualsAsciiNoCase(rest, "AM"))
      pm = false;
    else if (EqualsAsciiNoCase(rest, "PM"))
      pm = true;
    else
      return false;
    if (h < 1 || h > 12) return false;
    h = (h % 12) + (pm ? 12 : 0);
  }
  return h <= 23 && m <= 59 && sec <= 59;
}

}  // namespace

std::optional<Date> ParseDate(std::string_view s) {
  s = TrimBlanks(s);
  std::size_t i = 0;
  int y, mo, d, h = 0, mi = 0, sec = 0;
  std::size_t yStart = i;
  if (ReadInt(s, i, 4, y) && i - yStart == 4 && i < s.size() && (s[i] == '/' || s[i] == '-')) {
    char sep = s[i++];
    if (!ReadInt(s, i, 2, mo) || i >= s.size() || s[i] != sep) return std::nullopt;
    ++i;
    if (!ReadInt(s, i, 2, d)) return std::nullopt;
    if (i < s.size()) {
      if (s[i] != ' ') return std::nullopt;
      while (i < s.size() && s[i] == ' ') ++i;
      if (!ParseTime(s, i, h, mi, sec)) return std::nullopt;
    }
    try {
      return Date::FromParts(y, mo, d, h, mi, sec);
    } catch (...) {
      return std::nullopt;
    }
  }
  if (!ParseTime(s, 0, h, mi, sec)) return std::nullopt;
  return Date{(h * 3600.0 + mi * 60.0 + sec) / 86400.0};
}

namespace {

// digits (no leading zeros, at least one) and decimal exponent of the first
// digit laid out the classic way.
std::string Layout(bool negative, std::string digits, int exp10, int sciFrom) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // Built by appending in place; chains of operator+ trip a false -Wrestrict
  // warning of GCC 12 at -O3.
  std::string out;
  if (negative) out.push_back('-');
  if (exp10 >= sciFrom || exp10 < -5) {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits, 1, std::string::npos);
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
    out.append(buf);
    return out;
  }
  if (exp10 < 0) {
    out.append("0.");
    out.append(static_cast<std::size_t>(-exp10 - 1), '0');
    out.append(digits);
    return out;
  }
  std::size_t intLen = static_cast<std::size_t>(exp10) + 1;
  if (digits.size() <= intLen) {
    out.append(digits);
    out.append(intLen - digits.size(), '0');
    return out;
  }
  out.append(digits, 0, intLen);
  out.push_back('.');
  out.append(digits, intLen, std::string::npos);
  return out;
}

// Splits "d.dddde+XX" from to_chars into digits and exponent.
std::string FormatScientific(const char* begin, const char* end, int sciFrom) {
  std::string s(begin, end);
  bool negative = !s.empty() && s[0] == '-';
  if (negative) s.erase(0, 1);
  std::size_t e = s.find('e');
  int exp10 = std::atoi(s.c_str() + e + 1);
  std::string digits;
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] != '.') digits += s[i];
  return Layout(negative, digits, exp10, sciFrom);
}

}  // namespace

std::string FormatDouble(double v) {
  if (v == 0) return "0";
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  return FormatScientific(buf, res.ptr, 15);
}

std::string FormatSingle(float v) {
  if (v == 0) return "0";
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v),
                           std::chars_format::scientific, 6);
  return FormatScientific(buf, res.ptr, 7);
}

std::string FormatDate(Date d) {
  int y, mo, day, h, mi, s;
  d.ToParts(y, mo, day, h, mi, s);
  char buf[64];
  bool hasTime = h != 0 || mi != 0 || s != 0;
  bool hasDay = !(y == 1899 && mo == 12 && day == 30);
  if (!hasDay) {
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, mi, s);
  } else if (!hasTime) {
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", y, mo, day);
  } else {
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", y, mo, day, h, mi, s);
  }
  return buf;
}

}  // namespace automation::text
