#include "common/xmlbag/Base64.h"

#include <gtest/gtest.h>

namespace tallycore {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Base64, EncodesAndDecodesEveryTailLength) {
  const struct {
    Bytes bytes;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{0x00}, "AA=="},
      {{0xFF, 0xFE}, "//4="},
      {{'M', 'a', 'n'}, "TWFu"},
      {{0x01, 0x02, 0x03, 0xFB, 0xFF}, "AQID+/8="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Base64::Encode(c.bytes), c.text);
    EXPECT_EQ(Base64::Decode(c.text), c.bytes);
  }
}

TEST(Base64, DecodingSkipsLineBreaksAndRefusesWhatIsNotBase64) {
  EXPECT_EQ(Base64::Decode(" TW\r\nFu\tAQ == \n"), (Bytes{'M', 'a', 'n', 0x01}));
  EXPECT_EQ(Base64::Decode("AQ"), (Bytes{0x01}));  // padding left off
  for (const char* bad :
       {"A", "AQ=", "A===", "=AAA", "AA==AA", "AA==AAAA", "AAA=AAAA", "AA!A", "TWFu=", "TW\x80u"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Base64::Decode(bad).has_value());
  }
}

}  // namespace
}  // namespace tallycore
