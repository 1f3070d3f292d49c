#include "platform/system/CodePage.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/automation/Error.h"

namespace sys {
namespace {

constexpr long kInvalidArgument = automation::err::InvalidProcedureCall;
constexpr const char* kInvalidArgumentText = "Invalid procedure call or argument";
constexpr const char* kCodePage = "CP936";
constexpr const char* kWideEncoding =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// End of the run of ASCII bytes that starts at `at`, eight bytes at a time.
std::size_t AsciiRunEnd(std::string_view s, std::size_t at) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  while (at + 8 <= s.size()) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + at, sizeof word);
    const std::uint64_t high = word & kHighBits;
    if (high == 0) {
      at += 8;
      continue;
    }
    // The first byte with its high bit set, in memory order.
    if constexpr (std::endian::native == std::endian::little)
      return at + std::countr_zero(high) / 8;
    break;
  }
  while (at < s.size() && static_cast<unsigned char>(s[at]) < 0x80) ++at;
  return at;
}

// One iconv descriptor per direction and thread: opening one costs far more
// than a conversion of a short text, and a descriptor must not be shared
// between threads.
class Converter {
public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw automation::Error(kInvalidArgument, std::string(kInvalidArgumentText) +
                                                    ": no conversion from " + from + " to " + to +
                                                    " (" + std::strerror(errno) + ")");
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  struct Stop {
    std::size_t offset;  // input bytes consumed
    int error;           // 0 when all input was converted, else EILSEQ or EINVAL
  };

  // Appends the conversion of `in` to `out` in as few iconv calls as the
  // output buffer allows. At a sequence iconv rejects, `fix(offset, error,
  // replacement)` may fill `replacement` and return how many input bytes it
  // stands for; returning 0 stops the conversion there.
  template <class Fix>
  Stop Run(std::string_view in, std::string& out, std::size_t outGuess, Fix&& fix) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::size_t used = out.size();
    out.resize(used + outGuess + 16);
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    std::string replacement;
    int error = 0;
    while (inLeft > 0) {
      char* outPtr = out.data() + used;
      std::size_t outLeft = out.size() - used;
      const std::size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      used = static_cast<std::size_t>(outPtr - out.data());
      if (rc != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
        continue;
      }
      const int rejected = errno == EINVAL ? EINVAL : EILSEQ;
      replacement.clear();
      const std::size_t skip = fix(in.size() - inLeft, rejected, replacement);
      if (skip == 0 || skip > inLeft) {
        error = rejected;
        break;
      }
      if (out.size() - used < replacement.size()) out.resize(out.size() * 2 + replacement.size());
      std::memcpy(out.data() + used, replacement.data(), replacement.size());
      used += replacement.size();
      inPtr += skip;
      inLeft -= skip;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
    return {in.size() - inLeft, error};
  }

  // As Run, but runs of ASCII bytes are copied as they are and only the text
  // between them goes through iconv: layout documents are mostly ASCII, which
  // both sides of the conversion hold unchanged, and a call per short run
  // costs far less than iconv's pace over every byte. `segmentEnd(in, at)`
  // gives the end of the non-ASCII run that starts at `at`; it must never cut
  // a character. Offsets given to `fix` and returned count from the start of
  // `in`, so errors read exactly as with a single Run.
  template <class SegmentEnd, class Fix>
  Stop RunAroundAscii(std::string_view in, std::string& out, std::size_t outGuess,
                      std::size_t growth, SegmentEnd&& segmentEnd, Fix&& fix) {
    out.reserve(out.size() + outGuess);
    std::size_t at = 0;
    while (at < in.size()) {
      const std::size_t asciiEnd = AsciiRunEnd(in, at);
      out.append(in.data() + at, asciiEnd - at);
      if (asciiEnd == in.size()) break;
      const std::size_t end = segmentEnd(in, asciiEnd);
      const std::string_view segment = in.substr(asciiEnd, end - asciiEnd);
      at = end;
      if (const std::string* known = Recent(segment)) {
        out.append(*known);
        continue;
      }
      const std::size_t before = out.size();
      const Stop stop = Run(segment, out, segment.size() * growth,
                            [&](std::size_t offset, int error, std::string& r) {
                              return fix(asciiEnd + offset, error, r);
                            });
      if (stop.error != 0) return {asciiEnd + stop.offset, stop.error};
      Remember(segment, std::string_view(out).substr(before));
    }
    return {in.size(), 0};
  }

  // As RunAroundAscii, but over `text` itself, for a conversion whose output
  // never outgrows its input (UTF-8 to GBK): each non-ASCII run is copied
  // aside and its conversion takes its place. `fix` is given the run and an
  // offset in it. Nothing is reported on failure, when `text` is left
  // spoilt: converting the original with RunAroundAscii tells why.
  template <class SegmentEnd, class Fix>
  bool RunInPlace(std::string& text, SegmentEnd&& segmentEnd, Fix&& fix) {
    std::size_t in = 0;
    std::size_t out = 0;
    while (in < text.size()) {
      const std::size_t asciiEnd = AsciiRunEnd(text, in);
      if (out != in) std::memmove(text.data() + out, text.data() + in, asciiEnd - in);
      out += asciiEnd - in;
      if (asciiEnd == text.size()) break;
      const std::size_t end = segmentEnd(text, asciiEnd);
      run_.assign(text, asciiEnd, end - asciiEnd);
      in = end;
      const std::string* converted = Recent(run_);
      if (!converted) {
        runConverted_.clear();
        const Stop stop = Run(run_, runConverted_, run_.size(),
                              [&](std::size_t offset, int error, std::string& r) {
                                return fix(std::string_view(run_), offset, error, r);
                              });
        if (stop.error != 0) return false;
        Remember(run_, runConverted_);
        converted = &runConverted_;
      }
      if (out + converted->size() > in) return false;  // no character grows, so never
      std::memcpy(text.data() + out, converted->data(), converted->size());
      out += converted->size();
    }
    text.resize(out);
    return true;
  }

private:
  // The last few short runs converted and what they became. A run converts
  // the same way wherever it stands (iconv starts afresh on each, and a
  // replacement depends only on the bytes of its character), and documents
  // repeat theirs: captions, data names, the font.
  static constexpr std::size_t kRecentRuns = 8;
  static constexpr std::size_t kLongestRecentRun = 64;
  struct ConvertedRun {
    std::string in, out;
  };

  const std::string* Recent(std::string_view run) const {
    for (const ConvertedRun& r : recent_)
      if (!r.in.empty() && r.in == run) return &r.out;
    return nullptr;
  }
  void Remember(std::string_view run, std::string_view converted) {
    if (run.size() > kLongestRecentRun) return;
    ConvertedRun& slot = recent_[nextRecent_++ % kRecentRuns];
    slot.in.assign(run);
    slot.out.assign(converted);
  }

  iconv_t cd_;
  std::string run_, runConverted_;  // RunInPlace's room, kept for its capacity
  ConvertedRun recent_[kRecentRuns];
  std::size_t nextRecent_ = 0;
};

Converter& Utf8ToGbk() {
  thread_local Converter c(kCodePage, "UTF-8");
  return c;
}
Converter& GbkToUtf8() {
  thread_local Converter c("UTF-8", kCodePage);
  return c;
}
Converter& WideToGbk() {
  thread_local Converter c(kCodePage, kWideEncoding);
  return c;
}

// The user-defined areas of code page 936 stand for private-use characters,
// in this order. iconv leaves them out, so text that uses them (self-made
// characters) is mapped here, as the platform the files come from maps it.
struct UserArea {
  unsigned char leadFirst, leadLast, trailFirst, trailLast;
  char32_t first;
};
constexpr UserArea kUserAreas[] = {
    {0xAA, 0xAF, 0xA1, 0xFE, 0xE000},
    {0xF8, 0xFE, 0xA1, 0xFE, 0xE234},
    {0xA1, 0xA7, 0x40, 0xA0, 0xE4C6},  // trail bytes skip 0x7F
};

unsigned TrailsPerRow(const UserArea& a) {
  const unsigned n = a.trailLast - a.trailFirst + 1u;
  return a.trailFirst <= 0x7F && a.trailLast >= 0x7F ? n - 1 : n;
}

char32_t UserCharFromGbk(unsigned char lead, unsigned char trail) {
  for (const UserArea& a : kUserAreas) {
    if (lead < a.leadFirst || lead > a.leadLast || trail < a.trailFirst || trail > a.trailLast ||
        trail == 0x7F) {
      continue;
    }
    const unsigned column = trail - a.trailFirst - (trail > 0x7F && a.trailFirst < 0x7F ? 1u : 0u);
    return a.first + (lead - a.leadFirst) * TrailsPerRow(a) + column;
  }
  return 0;
}

bool UserCharToGbk(char32_t cp, std::string& out) {
  for (const UserArea& a : kUserAreas) {
    const unsigned perRow = TrailsPerRow(a);
    const unsigned count = (a.leadLast - a.leadFirst + 1u) * perRow;
    if (cp < a.first || cp >= a.first + count) continue;
    const unsigned index = cp - a.first;
    unsigned trail = a.trailFirst + index % perRow;
    if (a.trailFirst < 0x7F && trail >= 0x7F) ++trail;
    out += static_cast<char>(a.leadFirst + index / perRow);
    out += static_cast<char>(trail);
    return true;
  }
  return false;
}

void AppendUtf8(char32_t cp, std::string& out) {
  // Only private-use characters come here: always three bytes.
  out += static_cast<char>(0xE0 | (cp >> 12));
  out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (cp & 0x3F));
}

std::string Hex(unsigned value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, value);
  return buf;
}

// Strict UTF-8 decoding of one character (no overlong forms, no surrogates),
// used only to explain a failure.
bool DecodeUtf8At(std::string_view s, std::size_t pos, char32_t& cp, std::size_t& len) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
  const unsigned char lead = b(0);
  char32_t min;
  if (lead < 0x80) {
    cp = lead, len = 1;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    cp = lead & 0x1F, len = 2, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    cp = lead & 0x0F, len = 3, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    cp = lead & 0x07, len = 4, min = 0x10000;
  } else {
    return false;
  }
  if (pos + len > s.size()) return false;
  for (std::size_t i = 1; i < len; ++i) {
    if ((b(i) & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  return cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

[[noreturn]] void ThrowUnrepresentable(std::string_view utf8, std::size_t offset) {
  char32_t cp = 0;
  std::size_t len = 0;
  if (!DecodeUtf8At(utf8, offset, cp, len)) {
    throw automation::Error(kInvalidArgument, std::string(kInvalidArgumentText) +
                                                  ": malformed UTF-8 at byte offset " +
                                                  std::to_string(offset));
  }
  std::size_t position = 1;  // characters counted from 1, as users count them
  for (std::size_t i = 0; i < offset; ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) ++position;
  }
  std::string shown = "U+" + Hex(static_cast<unsigned>(cp), 4);
  if (cp >= 0x20 && cp != 0x7F) shown += " '" + std::string(utf8.substr(offset, len)) + "'";
  throw automation::Error(kInvalidArgument, std::string(kInvalidArgumentText) + ": the character " +
                                                shown + " at position " + std::to_string(position) +
                                                " (byte offset " + std::to_string(offset) +
                                                ") cannot be represented in code page 936 (GBK)");
}

[[noreturn]] void ThrowInvalidGbk(std::string_view gbk, std::size_t offset, int error) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(gbk[i]); };
  std::string what;
  if (error == EINVAL || offset + 1 >= gbk.size()) {
    what = "the byte 0x" + Hex(byte(offset), 2) + " at offset " + std::to_string(offset) +
           (byte(offset) >= 0x81 && byte(offset) <= 0xFE ? " starts a character that is cut off"
                                                         : " is not valid");
  } else if (byte(offset) >= 0x81 && byte(offset) <= 0xFE) {
    what = "the bytes 0x" + Hex(byte(offset), 2) + " 0x" + Hex(byte(offset + 1), 2) +
           " at offset " + std::to_string(offset) + " are not a valid character";
  } else {
    what = "the byte 0x" + Hex(byte(offset), 2) + " at offset " + std::to_string(offset) +
           " is not valid";
  }
  throw automation::Error(kInvalidArgument, std::string(kInvalidArgumentText) + ": " + what +
                                                " in code page 936 (GBK)");
}

// A UTF-8 character is all bytes of 0x80 and above, so a run of those never
// ends inside one.
std::size_t Utf8SegmentEnd(std::string_view s, std::size_t at) {
  while (at < s.size() && static_cast<unsigned char>(s[at]) >= 0x80) ++at;
  return at;
}

// A GBK lead byte (0x81-0xFE) takes the next byte with it whatever that is:
// trail bytes include ASCII letters, and a bad pair must reach iconv whole to
// be reported as before.
std::size_t GbkSegmentEnd(std::string_view s, std::size_t at) {
  while (at < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[at]);
    if (b < 0x80) break;
    at += (b >= 0x81 && b <= 0xFE) ? 2 : 1;
  }
  return at < s.size() ? at : s.size();
}

}  // namespace

std::string CodePage::ToGbk(std::string_view utf8) {
  std::string out;
  // A GBK character never takes more bytes than its UTF-8 form.
  const Converter::Stop stop = Utf8ToGbk().RunAroundAscii(
      utf8, out, utf8.size(), 1, Utf8SegmentEnd, [&](std::size_t at, int, std::string& gbk) {
        char32_t cp = 0;
        std::size_t len = 0;
        return DecodeUtf8At(utf8, at, cp, len) && UserCharToGbk(cp, gbk) ? len : 0;
      });
  if (stop.error != 0) ThrowUnrepresentable(utf8, stop.offset);
  return out;
}

bool CodePage::TryToGbkInPlace(std::string& text) {
  return Utf8ToGbk().RunInPlace(
      text, Utf8SegmentEnd, [](std::string_view run, std::size_t at, int, std::string& gbk) {
        // A character never crosses the end of its run, so the run alone decides.
        char32_t cp = 0;
        std::size_t len = 0;
        return DecodeUtf8At(run, at, cp, len) && UserCharToGbk(cp, gbk) ? len : 0;
      });
}

std::string CodePage::FromGbk(std::string_view gbk) {
  std::string out;
  // Two GBK bytes become three UTF-8 bytes for Chinese text, the one-byte
  // euro sign three; Run grows the buffer should a guess fall short.
  const Converter::Stop stop = GbkToUtf8().RunAroundAscii(
      gbk, out, gbk.size() + gbk.size() / 2, 3, GbkSegmentEnd,
      [&](std::size_t at, int, std::string& utf8) {
        if (at + 1 >= gbk.size()) return std::size_t{0};
        const char32_t cp = UserCharFromGbk(static_cast<unsigned char>(gbk[at]),
                                            static_cast<unsigned char>(gbk[at + 1]));
        if (cp == 0) return std::size_t{0};
        AppendUtf8(cp, utf8);
        return std::size_t{2};
      });
  if (stop.error != 0) ThrowInvalidGbk(gbk, stop.offset, stop.error);
  return out;
}

std::string CodePage::WideToCodePageText(std::u16string_view wide) {
  const std::string_view bytes(reinterpret_cast<const char*>(wide.data()),
                               wide.size() * sizeof(char16_t));
  std::string gbk;
  WideToGbk().Run(bytes, gbk, wide.size() * 2, [&](std::size_t at, int, std::string& narrow) {
    const std::size_t unit = at / sizeof(char16_t);
    const char16_t c = wide[unit];
    if (UserCharToGbk(c, narrow)) return sizeof(char16_t);
    // One '?' per character the code page lacks: a surrogate pair is one
    // character, an unpaired surrogate counts on its own.
    const bool pair = unit + 1 < wide.size() && c >= 0xD800 && c <= 0xDBFF &&
                      wide[unit + 1] >= 0xDC00 && wide[unit + 1] <= 0xDFFF;
    narrow = "?";
    return (pair ? 2 : 1) * sizeof(char16_t);
  });
  return FromGbk(gbk);
}

}  // namespace sys
