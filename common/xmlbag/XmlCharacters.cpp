#include "common/xmlbag/XmlCharacters.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace tallycore {

namespace {

constexpr char32_t kMalformed = 0xFFFFFFFF;

// Decodes one strict UTF-8 sequence at text[pos]; advances pos. Overlong
// forms, encoded surrogates and values above U+10FFFF are malformed.
char32_t DecodeOne(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int length;
  char32_t cp;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  } else {
    return kMalformed;
  }
  if (pos + length > text.size()) return kMalformed;
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return kMalformed;
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF) return kMalformed;
  if (cp >= 0xD800 && cp <= 0xDFFF) return cp;  // reported as itself: an unpaired surrogate
  pos += length;
  return cp;
}

constexpr bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

constexpr bool IsNameStart(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
         (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) ||
         (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

constexpr bool IsNameChar(char32_t c) {
  return IsNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// IsNameStart and IsNameChar over ASCII, looked up instead of tested range
// by range: every value the bag writes is checked by name.
struct AsciiNameTable {
  bool start[128] = {};
  bool name[128] = {};
  constexpr AsciiNameTable() {
    for (char32_t c = 0; c < 128; ++c) {
      start[c] = IsNameStart(c);
      name[c] = IsNameChar(c);
    }
  }
};
constexpr AsciiNameTable kAsciiNames;

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kOnes = 0x0101010101010101ull;

std::uint64_t Word(std::string_view s, std::size_t pos) {
  std::uint64_t w;
  std::memcpy(&w, s.data() + pos, sizeof w);
  return w;
}

// How many of the word's bytes, from the first in memory, have no flag in
// `flags` (one high bit per flagged byte). Without little-endian order this
// answers 0 for any flag, leaving the bytes to the byte-wise path.
unsigned LeadingUnflagged(std::uint64_t flags) {
  if (flags == 0) return 8;
  return std::endian::native == std::endian::little
             ? static_cast<unsigned>(std::countr_zero(flags)) / 8
             : 0;
}

// How many bytes from the first are below 0x80.
unsigned LeadingAscii(std::uint64_t w) {
  return LeadingUnflagged(w & kHighBits);
}

// How many bytes from the first lie in 0x20-0x7F: a high bit, or a borrow
// when 0x20 is taken away, flags a byte. A borrow runs on only past a
// flagged byte, so the first flag is never a false one.
unsigned LeadingPrintableAscii(std::uint64_t w) {
  return LeadingUnflagged((w | ((w - kOnes * 0x20) & ~w)) & kHighBits);
}

}  // namespace

bool XmlCharacters::IsElementName(std::string_view utf8) {
  if (utf8.empty()) return false;
  std::size_t pos = 0;
  bool first = true;
  // ASCII names, nearly all of them, by table alone.
  const unsigned char lead = static_cast<unsigned char>(utf8[0]);
  if (lead < 0x80) {
    if (!kAsciiNames.start[lead]) return false;
    for (pos = 1; pos < utf8.size(); ++pos) {
      const unsigned char b = static_cast<unsigned char>(utf8[pos]);
      if (b >= 0x80) break;
      if (!kAsciiNames.name[b]) return false;
    }
    first = false;
  }
  while (pos < utf8.size()) {
    const std::size_t at = pos;
    const unsigned char b = static_cast<unsigned char>(utf8[pos]);
    if (b < 0x80) {
      if (!(first ? kAsciiNames.start[b] : kAsciiNames.name[b])) return false;
      ++pos;
      first = false;
      continue;
    }
    const char32_t c = DecodeOne(utf8, pos);
    if (pos == at) return false;  // malformed or surrogate
    if (first ? !IsNameStart(c) : !IsNameChar(c)) return false;
    first = false;
  }
  return true;
}

std::optional<XmlCharacters::Fault> XmlCharacters::FindUnwritable(std::string_view utf8) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // ASCII fast path, eight bytes at a time: most text is plain.
    if (pos + 8 <= utf8.size()) {
      const unsigned plain = LeadingPrintableAscii(Word(utf8, pos));
      pos += plain;
      if (plain == 8) continue;
    }
    const std::size_t at = pos;
    const unsigned char b = static_cast<unsigned char>(utf8[pos]);
    if (b >= 0x20 && b < 0x80) {
      ++pos;
      continue;
    }
    const char32_t c = DecodeOne(utf8, pos);
    if (pos == at || !IsXmlChar(c)) return Fault{at, c == kMalformed ? kMalformed : c};
  }
  return std::nullopt;
}

std::optional<std::size_t> XmlCharacters::FindControl(std::string_view utf8) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // Eight bytes at a time: a borrow when 0x20 is taken away flags a byte
    // below it (bytes of 0x80 and above flag nothing here).
    if (pos + 8 <= utf8.size()) {
      const std::uint64_t w = Word(utf8, pos);
      const unsigned clear = LeadingUnflagged((w - kOnes * 0x20) & ~w & kHighBits);
      pos += clear;
      if (clear == 8) continue;
    }
    const unsigned char b = static_cast<unsigned char>(utf8[pos]);
    if (b < 0x20 && b != 0x9 && b != 0xA && b != 0xD) return pos;
    ++pos;
  }
  return std::nullopt;
}

std::optional<std::size_t> XmlCharacters::FindMalformed(std::string_view utf8) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    if (pos + 8 <= utf8.size()) {
      const unsigned ascii = LeadingAscii(Word(utf8, pos));
      pos += ascii;
      if (ascii == 8) continue;
    }
    if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t at = pos;
    DecodeOne(utf8, pos);
    if (pos == at) return at;
  }
  return std::nullopt;
}

std::optional<XmlCharacters::Fault> XmlCharacters::FindIllegalReference(std::string_view xml) {
  // Layout files seldom hold a reference at all.
  if (xml.find("&#") == std::string_view::npos) return std::nullopt;
  static constexpr std::string_view kLiteral[][2] = {
      {"<![CDATA[", "]]>"}, {"<!--", "-->"}, {"<?", "?>"}};
  // Where the scan stands: in content, inside a tag, or inside an attribute
  // value quoted by `quote` (where "<![CDATA[" and the like are only text).
  bool inTag = false;
  char quote = 0;
  std::size_t pos = 0;
  while ((pos = xml.find_first_of(quote == '"'    ? "\"&"
                                  : quote == '\'' ? "'&"
                                  : inTag         ? "\"'>&"
                                                  : "<&",
                                  pos)) != std::string_view::npos) {
    const char c = xml[pos];
    if (c == '"' || c == '\'') {
      quote = quote ? 0 : c;
      ++pos;
      continue;
    }
    if (c == '>') {
      inTag = false;
      ++pos;
      continue;
    }
    if (c == '<') {
      inTag = true;
      std::size_t next = pos + 1;
      for (const auto& [open, close] : kLiteral) {
        if (xml.substr(pos, open.size()) != open) continue;
        const std::size_t end = xml.find(close, pos + open.size());
        if (end == std::string_view::npos)
          return std::nullopt;  // unterminated: the parser reports it
        next = end + close.size();
        inTag = false;
        break;
      }
      pos = next;
      continue;
    }
    std::size_t i = pos + 1;
    if (i >= xml.size() || xml[i] != '#') {
      ++pos;
      continue;
    }
    const bool hex = ++i < xml.size() && xml[i] == 'x';
    if (hex) ++i;
    const std::size_t digitsStart = i;
    char32_t cp = 0;
    for (; i < xml.size(); ++i) {
      const char d = xml[i];
      int digit;
      if (d >= '0' && d <= '9')
        digit = d - '0';
      else if (hex && d >= 'a' && d <= 'f')
        digit = d - 'a' + 10;
      else if (hex && d >= 'A' && d <= 'F')
        digit = d - 'A' + 10;
      else
        break;
      // Anything beyond U+10FFFF is as illegal as it gets; stop growing there.
      if (cp <= 0x10FFFF) cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    }
    if (i > digitsStart && i < xml.size() && xml[i] == ';' && !IsXmlChar(cp)) return Fault{pos, cp};
    pos = i;
  }
  return std::nullopt;
}

}  // namespace tallycore
