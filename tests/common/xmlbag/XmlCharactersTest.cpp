#include "common/xmlbag/XmlCharacters.h"

#include <gtest/gtest.h>

namespace tallycore {
namespace {

TEST(XmlCharacters, ElementNames) {
  for (const char* good : {"A", "BillElements12", "_x", "a.b-c", "数量", "Ä"}) {
    SCOPED_TRACE(good);
    EXPECT_TRUE(XmlCharacters::IsElementName(good));
  }
  for (const char* bad : {"", "1a", "-a", ".a", "a b", "a:b", "a<b", "a&b", "a\"b", "a\xC3", "\xED\xA0\x80"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(XmlCharacters::IsElementName(bad));
  }
}

TEST(XmlCharacters, FindsWhatXmlCannotCarry) {
  for (const char* good : {"", "plain", "tab\tcr\rlf\n", "数量", "\xEF\xBF\xBD", "\xF0\x9F\x98\x80"}) {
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
      {"\xED\xA0\x80", 0, 0xD800},    // lone high surrogate
      {"\xED\xBF\xBF", 0, 0xDFFF},    // lone low surrogate
      {"ok\xC3", 2, 0xFFFFFFFF},      // cut off
      {"\xC0\xAF", 0, 0xFFFFFFFF},    // overlong
      {"\xF4\x90\x80\x80", 0, 0xFFFFFFFF},  // beyond U+10FFFF
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.text);
    const auto fault = XmlCharacters::FindUnwritable(c.text);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->offset, c.offset);
    EXPECT_EQ(fault->character, c.character);
    // Only malformed sequences count as malformed; controls are well-formed UTF-8.
    const bool malformed = c.character == 0xFFFFFFFF || (c.character >= 0xD800 && c.character <= 0xDFFF);
    EXPECT_EQ(XmlCharacters::FindMalformed(c.text), malformed ? std::optional<std::size_t>(c.offset) : std::nullopt);
  }
}

}  // namespace
}  // namespace tallycore
