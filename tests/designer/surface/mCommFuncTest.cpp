#include <gtest/gtest.h>

#include "designer/model/CEntityElement.h"
#include "designer/surface/mCommFunc.h"

namespace tfcanvas {
namespace {

TEST(mCommFunc, DataSourceOfTakesWhatFollowsALeadingMark) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"  !Qty  ", "Qty"},        {"Qty", ""},    {"!", ""},     {"", ""},
      {"! Qty", " Qty"},          {"   ", ""},    {"a!Qty", ""}, {"!!x", "!x"},
      {"!存货名称 ", "存货名称"}, {"\t!Qty", ""},  // only spaces are trimmed
  };
  for (const auto& c : cases)
    EXPECT_EQ(mCommFunc::DataSourceOf(c.text), c.expected) << '"' << c.text << '"';
}

TEST(mCommFunc, DefaultStyleDependsOnTheKind) {
  for (const EnumBillElementType type : {betField, betLabel, betBarcode, betDate}) {
    CEntityElement e;
    e.setTypeCode(type);
    e.Font()->setName("Arial");
    e.Font()->setSize(automation::Currency::fromInteger(20));
    e.Font()->setBold(true);
    e.Font()->setItalic(true);
    mCommFunc::ApplyDefaultStyle(e);
    EXPECT_EQ(e.Font()->Name(), "宋体");
    EXPECT_EQ(e.Font()->Size(), automation::Currency::fromInteger(9));
    EXPECT_FALSE(e.Font()->Bold());
    EXPECT_FALSE(e.Font()->Italic());
    EXPECT_EQ(e.FontColor(), type == betField ? 0xFF0000 : 0);
    EXPECT_EQ(e.BackColor(), type == betField ? 0xF0FFFF : 0xFFFFFF);
  }
}

TEST(mCommFunc, IntegerRectangleAndTextRoutines) {
  EXPECT_EQ(mCommFunc::Larger(50, -3), 50);
  EXPECT_EQ(mCommFunc::Larger(-3, 50), 50);
  EXPECT_EQ(mCommFunc::Smaller(4, 4), 4);
  EXPECT_EQ(mCommFunc::Smaller(4, -9), -9);
  EXPECT_EQ(mCommFunc::Smaller(INT32_MIN, INT32_MAX), INT32_MIN);

  DragRect r{1, 2, 3, 4};
  EXPECT_TRUE(mCommFunc::SameRect(r, DragRect{1, 2, 3, 4}));
  EXPECT_FALSE(mCommFunc::SameRect(r, DragRect{1, 2, 3, 5}));
  EXPECT_EQ(&mCommFunc::ClearRect(r), &r);
  EXPECT_EQ(r, DragRect{});

  EXPECT_TRUE(mCommFunc::SameTextIgnoringCase("制表元素_1", "制表元素_1"));
  EXPECT_TRUE(mCommFunc::SameTextIgnoringCase("Label", "lABEL"));
  EXPECT_TRUE(mCommFunc::SameTextIgnoringCase("ÄÖÜ", "äöü"));
  EXPECT_FALSE(mCommFunc::SameTextIgnoringCase("Label", "Label "));
}

}  // namespace
}  // namespace tfcanvas
