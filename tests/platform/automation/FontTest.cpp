#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/automation/Error.h"
#include "platform/automation/Font.h"
#include "tests/support/ErrorOf.h"

using namespace automation;

namespace {

using testsupport::ErrorOf;

}  // namespace

TEST(Font, Defaults) {
  Font f;
  EXPECT_EQ(f.Name(), "宋体");
  EXPECT_EQ(f.Size(), Currency::fromInteger(9));
  EXPECT_FALSE(f.Bold());
  EXPECT_EQ(f.Weight(), 400);
  EXPECT_FALSE(f.Italic() || f.Underline() || f.Strikethrough());
  EXPECT_EQ(f.Charset(), 134);
}

TEST(Font, SettersTakeTheTextFormsABagGivesBack) {
  Font f;
  f.setSize(Variant("10.5"));
  EXPECT_EQ(f.Size().scaled, 105000);
  f.setSize(Variant(12));
  EXPECT_EQ(f.Size(), Currency::fromInteger(12));
  f.setSize(Variant(" 7.25 "));
  EXPECT_EQ(f.Size().toString(), "7.25");

  struct FlagCase {
    Variant v;
    bool expected;
  };
  for (const auto& c : std::vector<FlagCase>{{Variant("True"), true},
                                             {Variant("false"), false},
                                             {Variant(-1), true},
                                             {Variant("0"), false},
                                             {Variant(true), true}}) {
    f.setBold(c.v);
    f.setItalic(c.v);
    f.setUnderline(c.v);
    f.setStrikethrough(c.v);
    EXPECT_EQ(f.Bold(), c.expected) << c.v;
    EXPECT_EQ(f.Weight(), c.expected ? 700 : 400) << c.v;
    EXPECT_EQ(f.Italic(), c.expected) << c.v;
    EXPECT_EQ(f.Underline(), c.expected) << c.v;
    EXPECT_EQ(f.Strikethrough(), c.expected) << c.v;
  }
  f.setName(Variant("黑体"));
  EXPECT_EQ(f.Name(), "黑体");
}

TEST(Font, BadValuesLeaveTheFontUnchanged) {
  Font f;
  f.setSize(Variant("10.5"));
  f.setBold(true);
  struct Case {
    std::function<void()> call;
    long error;
  };
  std::vector<Case> cases = {
      {[&] { f.setSize(Variant("big")); }, err::TypeMismatch},
      {[&] { f.setSize(Variant(0)); }, err::InvalidPropertyValue},
      {[&] { f.setSize(Variant(-3)); }, err::InvalidPropertyValue},
      {[&] { f.setSize(Variant(5000)); }, err::InvalidPropertyValue},
      {[&] { f.setSize(Variant::Null()); }, err::InvalidUseOfNull},
      {[&] { f.setBold(Variant("yes")); }, err::TypeMismatch},
      {[&] { f.setName(""); }, err::InvalidPropertyValue},
      {[&] { f.setName(Variant::Null()); }, err::InvalidUseOfNull},
      {[&] { f.setWeight(0); }, err::InvalidPropertyValue},
  };
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(ErrorOf(cases[i].call), cases[i].error) << "case " << i;
  EXPECT_EQ(f.Size().scaled, 105000);
  EXPECT_TRUE(f.Bold());
  EXPECT_EQ(f.Name(), "宋体");
}

TEST(Font, WeightAndBoldAgreeAndCloneIsIndependent) {
  Font f;
  f.setWeight(551);
  EXPECT_TRUE(f.Bold());
  f.setWeight(550);
  EXPECT_FALSE(f.Bold());

  f.setItalic(true);
  FontPtr copy = f.Clone();
  EXPECT_TRUE(copy->SameAs(f));
  copy->setName("Arial");
  copy->setItalic(false);
  EXPECT_EQ(f.Name(), "宋体");
  EXPECT_TRUE(f.Italic());
  EXPECT_FALSE(copy->SameAs(f));
}
