#include "common/xmlbag/XmlCharacters.h"

#include <gtest/gtest.h>

#include "platform/automation/Error.h"
#include "platform/system/CodePage.h"

namespace tallycore {
namespace {

TEST(XmlCharacters, ElementNames) {
  for (const char* good : {"A", "BillElements12", "_x", "a.b-c", "数量", "Ä", "x数量", "a·b"}) {
    SCOPED_TRACE(good);
    EXPECT_TRUE(XmlCharacters::IsElementName(good));
  }
  for (const char* bad : {"", "1a", "-a", ".a", "a b", "a:b", "a<b", "a&b", "a\"b", "a\xC3",
                          "\xED\xA0\x80", "x数 量", "数1:"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(XmlCharacters::IsElementName(bad));
  }
}

TEST(XmlCharacters, FindsWhatXmlCannotCarry) {
  for (const char* good :
       {"", "plain", "tab\tcr\rlf\n", "数量", "\xEF\xBF\xBD", "\xF0\x9F\x98\x80"}) {
    SCOPED_TRACE(good);
    EXPECT_FALSE(XmlCharacters::FindUnwritable(good).has_value());
  }
  const struct {
    std::string text;
    std::size_t offset;
    char32_t character;
  } bad[] = {
      {std::string("a\0b", 3), 1, 0},
      {"ab\x01", 2, 1},
      {"\x1F", 0, 0x1F},
      {"x\xEF\xBF\xBE", 1, 0xFFFE},
      {"\xEF\xBF\xBF", 0, 0xFFFF},
      {"\xED\xA0\x80", 0, 0xD800},          // lone high surrogate
      {"\xED\xBF\xBF", 0, 0xDFFF},          // lone low surrogate
      {"ok\xC3", 2, 0xFFFFFFFF},            // cut off
      {"\xC0\xAF", 0, 0xFFFFFFFF},          // overlong
      {"\xF4\x90\x80\x80", 0, 0xFFFFFFFF},  // beyond U+10FFFF
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.text);
    const auto fault = XmlCharacters::FindUnwritable(c.text);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->offset, c.offset);
    EXPECT_EQ(fault->character, c.character);
    // Only malformed sequences count as malformed; controls are well-formed UTF-8.
    const bool malformed =
        c.character == 0xFFFFFFFF || (c.character >= 0xD800 && c.character <= 0xDFFF);
    EXPECT_EQ(XmlCharacters::FindMalformed(c.text),
              malformed ? std::optional<std::size_t>(c.offset) : std::nullopt);
  }
}

// Plain text is skipped eight bytes at a time: a fault must be found at its
// own offset wherever it falls against those steps, and bytes at the edges of
// the plain range (blank, DEL) must pass.
TEST(XmlCharacters, FaultsAreFoundWhereverTheyFallInPlainText) {
  const struct {
    std::string fault;
    char32_t character;
    bool malformed;
  } faults[] = {
      {std::string("\0", 1), 0, false}, {"\x1F", 0x1F, false},           {"\xC3", 0xFFFFFFFF, true},
      {"\xED\xA0\x80", 0xD800, true},   {"\xEF\xBF\xBE", 0xFFFE, false},
  };
  for (std::size_t before = 0; before < 20; ++before) {
    for (std::size_t after : {0, 3, 9}) {
      const std::string plain = std::string(before, '\x7F').replace(0, before / 2, before / 2, ' ');
      EXPECT_FALSE(XmlCharacters::FindUnwritable(plain + std::string(after, '~')).has_value());
      EXPECT_FALSE(XmlCharacters::FindMalformed(plain + "\xE6\x95\xB0" + std::string(after, 'a'))
                       .has_value());
      for (const auto& f : faults) {
        SCOPED_TRACE(testing::Message() << before << " " << after << " " << f.fault);
        const std::string text = plain + f.fault + std::string(after, 'a');
        const auto fault = XmlCharacters::FindUnwritable(text);
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(fault->offset, before);
        EXPECT_EQ(fault->character, f.character);
        EXPECT_EQ(XmlCharacters::FindMalformed(text),
                  f.malformed ? std::optional<std::size_t>(before) : std::nullopt);
        if (f.character < 0x20) {
          EXPECT_EQ(XmlCharacters::FindControl(text), before);
        }
      }
      EXPECT_FALSE(
          XmlCharacters::FindControl(plain + "\t\r\n\xE6\x95\xB0" + std::string(after, 'a'))
              .has_value());
    }
  }
}

// A file is checked only for controls once decoded: every character the code
// page decodes to, one byte or two, must be one XML can carry, controls aside.
TEST(XmlCharacters, CodePageTextHoldsNothingButControlsToFind) {
  int decoded = 0;
  auto check = [&](std::string gbk) {
    std::string utf8;
    try {
      utf8 = sys::CodePage::FromGbk(gbk);
    } catch (const automation::Error&) {
      return;  // not a character of the code page
    }
    ++decoded;
    const auto fault = XmlCharacters::FindUnwritable(utf8);
    EXPECT_EQ(fault.has_value(), XmlCharacters::FindControl(utf8).has_value())
        << std::hex << static_cast<int>(static_cast<unsigned char>(gbk[0]));
  };
  for (int lead = 0; lead < 0x100; ++lead) {
    check(std::string(1, static_cast<char>(lead)));
    for (int trail = 0; trail < 0x100; ++trail)
      check(std::string{static_cast<char>(lead), static_cast<char>(trail)});
  }
  EXPECT_GT(decoded, 20000);
}

}  // namespace
}  // namespace tallycore
