#include "platform/system/CodePage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/automation/Error.h"

using sys::CodePage;
using ::testing::AllOf;
using ::testing::HasSubstr;

namespace {

struct Pair {
  const char* utf8;
  std::string gbk;
};

TEST(CodePage, ConvertsBothWays) {
  const Pair cases[] = {
      {"", ""},
      {"PropertyBag <x> & 123\r\n", "PropertyBag <x> & 123\r\n"},
      {"宋体", "\xCB\xCE\xCC\xE5"},
      {"制表元素_1", "\xD6\xC6\xB1\xED\xD4\xAA\xCB\xD8_1"},
      {"們", "\x82\x83"},  // only in the GBK extension, not in GB2312
      {"é€", "\xA8\xA6\x80"},
      // self-made characters: the user-defined areas and their private-use
      // characters, at the edges of each area
      {"\uE000", "\xAA\xA1"},
      {"\uE233", "\xAF\xFE"},
      {"\uE234", "\xF8\xA1"},
      {"\uE4C5", "\xFE\xFE"},
      {"\uE4C6", "\xA1\x40"},
      {"\uE504", "\xA1\x7E"},
      {"\uE505", "\xA1\x80"},
      {"\uE765", "\xA7\xA0"},
  };
  for (const Pair& c : cases) {
    EXPECT_EQ(CodePage::ToGbk(c.utf8), c.gbk) << c.utf8;
    EXPECT_EQ(CodePage::FromGbk(c.gbk), c.utf8) << c.utf8;
  }
  const std::string withNul("x\0\xCB\xCE", 4);
  EXPECT_EQ(CodePage::FromGbk(withNul), std::string("x\0宋", 5));
  EXPECT_EQ(CodePage::ToGbk(std::string("x\0宋", 5)), withNul);
}

TEST(CodePage, DecodesGbkWhateverTheDeclarationSays) {
  const std::string file =
      "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<PropertyBag><Value>\x82\x83\xCB\xCE"
      "</Value></PropertyBag>";
  EXPECT_THAT(CodePage::FromGbk(file), HasSubstr("<Value>們宋</Value>"));
}

TEST(CodePage, LargeTextsGrowTheOutputBuffer) {
  // 0x80 is one byte in GBK and three in UTF-8: the worst growth there is.
  const std::string euros(200000, '\x80');
  std::string expected;
  for (int i = 0; i < 200000; ++i) expected += "€";
  EXPECT_EQ(CodePage::FromGbk(euros), expected);
  EXPECT_EQ(CodePage::ToGbk(expected), euros);

  std::string mixed;
  for (int i = 0; i < 100000; ++i) mixed += "<Name>制表元素_1們</Name>";
  EXPECT_EQ(CodePage::FromGbk(CodePage::ToGbk(mixed)), mixed);
}

TEST(CodePage, TextOutsideTheCodePageFailsNamingTheCharacter) {
  struct Case {
    const char* utf8;
    const char* named;
  };
  const Case cases[] = {
      {"ab😀c", "U+1F600 '😀' at position 3 (byte offset 2)"},
      {"宋𠀀", "U+20000 '𠀀' at position 2 (byte offset 3)"},
      {"한", "U+D55C '한' at position 1 (byte offset 0)"},
      {"\uE766", "U+E766"},  // just past the last user-defined character
  };
  for (const Case& c : cases) {
    try {
      CodePage::ToGbk(c.utf8);
      ADD_FAILURE() << "no error for " << c.utf8;
    } catch (const automation::Error& e) {
      EXPECT_EQ(e.Number(), 5);
      EXPECT_THAT(e.Description(), AllOf(HasSubstr("Invalid procedure call or argument"),
                                         HasSubstr(c.named), HasSubstr("code page 936")));
    }
  }
}

TEST(CodePage, MalformedUtf8FailsWithItsOffset) {
  const std::pair<std::string, const char*> cases[] = {
      {"ab\xC3", "byte offset 2"},         // cut off at the end
      {"\xFF", "byte offset 0"},           // never valid
      {"x\xED\xA0\x80", "byte offset 1"},  // an encoded surrogate
      {"xy\xC0\xAF", "byte offset 2"},     // overlong '/'
  };
  for (const auto& [text, where] : cases) {
    try {
      CodePage::ToGbk(text);
      ADD_FAILURE() << "no error at " << where;
    } catch (const automation::Error& e) {
      EXPECT_EQ(e.Number(), 5);
      EXPECT_THAT(e.Description(), AllOf(HasSubstr("malformed UTF-8"), HasSubstr(where)));
    }
  }
}

TEST(CodePage, InvalidGbkBytesFailWithTheirOffset) {
  const std::pair<std::string, const char*> cases[] = {
      {"ab\x81", "0x81 at offset 2 starts a character that is cut off"},
      {"\x81\x20", "0x81 0x20 at offset 0 are not a valid character"},
      {"\xCB\xCE\xFF", "0xFF at offset 2"},
      {"\xCB\xCE\xFF"
       "abc",
       "0xFF at offset 2"},
      {"\xA1\x7F", "0xA1 0x7F at offset 0"},
  };
  for (const auto& [bytes, named] : cases) {
    try {
      CodePage::FromGbk(bytes);
      ADD_FAILURE() << "no error for " << named;
    } catch (const automation::Error& e) {
      EXPECT_EQ(e.Number(), 5);
      EXPECT_THAT(e.Description(), AllOf(HasSubstr(named), HasSubstr("code page 936")));
    }
  }
}

// ASCII runs are copied past iconv; what lies around and between them must
// convert, and fail, exactly as the whole text would.
TEST(CodePage, AsciiBesideOtherTextConvertsAsAWhole) {
  const Pair cases[] = {
      {"a丂b",
       "a\x81\x40"
       "b"},  // a trail byte that is an ASCII '@'
      {"丂", "\x81\x40"},
      {"x\uE4C6y", "x\xA1\x40y"},  // user-defined, ASCII trail
      {"abc€xyz€", "abc\x80xyz\x80"},
      {"<Name>制表元素_12</Name><Value>數</Value>",
       "<Name>\xD6\xC6\xB1\xED\xD4\xAA\xCB\xD8_12</Name><Value>\x94\xB5</Value>"},
      {"0123456789abcdef宋0123456789abcdef",
       "0123456789abcdef\xCB\xCE"
       "0123456789abcdef"},
      // runs seen before convert as the first time, replacements included
      {"\uE000x\uE000y\uE000宋", "\xAA\xA1x\xAA\xA1y\xAA\xA1\xCB\xCE"},
      {"数量<数量>数量", "\xCA\xFD\xC1\xBF<\xCA\xFD\xC1\xBF>\xCA\xFD\xC1\xBF"},
  };
  for (const Pair& c : cases) {
    EXPECT_EQ(CodePage::ToGbk(c.utf8), c.gbk) << c.utf8;
    EXPECT_EQ(CodePage::FromGbk(c.gbk), c.utf8) << c.utf8;
  }

  const std::pair<std::string, const char*> badGbk[] = {
      {"a\x81\x7F"
       "b",
       "bytes 0x81 0x7F at offset 1 are not a valid character"},
      {"\xCB\xCE"
       "a\x81\x20"
       "bc",
       "bytes 0x81 0x20 at offset 3 are not a valid character"},
      {"0123456789\xFF"
       "abc",
       "0xFF at offset 10 is not valid"},
      {"0123456789\xCB\xCE"
       "a\xCB",
       "0xCB at offset 13 starts a character that is cut off"},
      {"\xCB\xCE"
       "a\xCB\xCE"
       "b\xCB\xCE"
       "c\xCB",
       "0xCB at offset 9 starts a character that is cut off"},
  };
  for (const auto& [bytes, named] : badGbk) {
    try {
      CodePage::FromGbk(bytes);
      ADD_FAILURE() << "no error for " << named;
    } catch (const automation::Error& e) {
      EXPECT_THAT(e.Description(), HasSubstr(named));
    }
  }
  const std::pair<std::string, const char*> badUtf8[] = {
      {"a宋b😀", "U+1F600 '😀' at position 4 (byte offset 5)"},
      {"a\xC3"
       "b",
       "malformed UTF-8 at byte offset 1"},
      {"宋a\xE4\xB8", "malformed UTF-8 at byte offset 4"},
      {"0123456789宋\xE4\xB8"
       "0123456789",
       "malformed UTF-8 at byte offset 13"},
      {"宋a宋b宋\xE4", "malformed UTF-8 at byte offset 11"},
  };
  for (const auto& [text, named] : badUtf8) {
    try {
      CodePage::ToGbk(text);
      ADD_FAILURE() << "no error for " << named;
    } catch (const automation::Error& e) {
      EXPECT_THAT(e.Description(), HasSubstr(named));
    }
  }
}

std::string WholeTextIconv(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  std::string out(in.size() * 3 + 16, '\0');
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  EXPECT_NE(rc, static_cast<std::size_t>(-1));
  out.resize(out.size() - outLeft);
  return out;
}

TEST(CodePage, MixedTextsMatchOneIconvCallOverTheWholeText) {
  // GBK pairs whose trail bytes fall in and out of the ASCII range.
  const char* pieces[] = {"a",  "Z",  "@", " ", "\r\n", "<x>", "宋",
                          "丂", "們", "€", "é", "数量", "_7"};
  std::mt19937 random(936);
  for (int round = 0; round < 200; ++round) {
    std::string utf8;
    const int n = static_cast<int>(random() % 40);
    for (int i = 0; i < n; ++i) utf8 += pieces[random() % std::size(pieces)];
    const std::string gbk = WholeTextIconv("CP936", "UTF-8", utf8);
    EXPECT_EQ(CodePage::ToGbk(utf8), gbk) << utf8;
    EXPECT_EQ(CodePage::FromGbk(gbk), WholeTextIconv("UTF-8", "CP936", gbk)) << utf8;
    EXPECT_EQ(CodePage::FromGbk(gbk), utf8);
  }
}

// Converting in place must give ToGbk's bytes, and fail exactly where ToGbk
// fails.
TEST(CodePage, InPlaceConversionAgreesWithToGbk) {
  std::vector<std::string> texts = {
      "",
      "plain",
      "宋体",
      "a丂b",
      "\uE000x\uE000y\uE000宋",
      "数量<数量>数量",
      "é€",
      std::string("x\0宋", 5),
      "ab😀c",
      "宋a\xE4\xB8",
      "a\xC3"
      "b",
      "x\xED\xA0\x80",
      "0123456789宋\xE4\xB8"
      "0123456789",
      "\uE766",
  };
  const char* pieces[] = {"a", "<x>", "宋", "們", "€", "é", "数量", "\uE4C6", "😀", "\xC3"};
  std::mt19937 random(937);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    for (int i = static_cast<int>(random() % 30); i > 0; --i)
      text += pieces[random() % (round % 2 ? 8 : 10)];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    std::optional<std::string> expected;
    try {
      expected = CodePage::ToGbk(text);
    } catch (const automation::Error&) {
    }
    std::string inPlace = text;
    const bool converted = CodePage::TryToGbkInPlace(inPlace);
    EXPECT_EQ(converted, expected.has_value());
    if (converted && expected) {
      EXPECT_EQ(inPlace, *expected);
    }
  }
}

TEST(CodePage, WideNamesKeepOnlyWhatTheCodePageHolds) {
  const std::pair<std::u16string, const char*> cases[] = {
      {u"", ""},
      {u"BillWidth", "BillWidth"},
      {u"制表元素_1們", "制表元素_1們"},
      {u"a😀b", "a?b"},
      {u"\uE000", "\uE000"},  // a surrogate pair is one character
      {u"한글x", "??x"},
      {std::u16string(u"\xD800x"), "?x"},  // unpaired high surrogate
      {std::u16string(u"x\xDC00"), "x?"},  // unpaired low surrogate
      {std::u16string(u"x\xD800"), "x?"},  // high surrogate at the end
  };
  for (const auto& [wide, expected] : cases) {
    EXPECT_EQ(CodePage::WideToCodePageText(wide), expected) << expected;
  }
}

}  // namespace
