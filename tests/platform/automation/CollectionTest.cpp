#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/automation/Collection.h"
#include "platform/automation/Error.h"
#include "tests/support/ErrorOf.h"

using namespace automation;

namespace {

using testsupport::ErrorOf;

std::vector<std::string> Texts(const Collection& c) {
  std::vector<std::string> out;
  for (const Variant& v : c) out.push_back(v.ToString());
  return out;
}

}  // namespace

TEST(Collection, OrderedOneBasedWithCaseInsensitiveKeys) {
  Collection c;
  c.Add(Variant("a"), Variant());  // Empty: no key
  c.Add(Variant(2), Variant("Second"));
  c.Add(Variant("c"), Variant("Ärger"));
  EXPECT_EQ(c.Count(), 3);
  EXPECT_EQ(c.Item(1).ToString(), "a");
  EXPECT_EQ(c.Item(Variant(2.0)).ToLong(), 2);
  EXPECT_EQ(c.Item(Variant("SECOND")).ToLong(), 2);
  EXPECT_EQ(c.Item(Variant("äRGER")).ToString(), "c");
  EXPECT_EQ(c.KeyAt(3), "Ärger");  // the key is kept as given
  EXPECT_EQ(c.KeyAt(1), "");
  EXPECT_EQ(Texts(c), (std::vector<std::string>{"a", "2", "c"}));
}

TEST(Collection, KeysFoldUnicodeCase) {
  // Each row: keys that must collide, then one that must not.
  struct Case {
    std::string first, same, other;
  };
  std::vector<Case> cases = {
      {"Ä", "ä", "A"},        {"ДОМ", "дом", "дым"}, {"ΣΟΦΙΑ", "σοφια", "σοφία"},
      {"σ", "ς", "s"},  // final sigma meets sigma
      {"ＡＢ", "ａｂ", "AB"}, {"Key", "kEY", "Kay"},
  };
  for (const auto& k : cases) {
    Collection c;
    c.Add(Variant(1), Variant(k.first));
    EXPECT_TRUE(c.Exists(k.same)) << k.first << " / " << k.same;
    EXPECT_EQ(ErrorOf([&] { c.Add(Variant(2), Variant(k.same)); }), err::KeyAlreadyAssociated)
        << k.same;
    EXPECT_FALSE(c.Exists(k.other)) << k.other;
    EXPECT_EQ(c.Count(), 1);
  }
  // Bytes that are not UTF-8 are keys like any other, kept distinct.
  Collection c;
  c.Add(Variant(1), Variant(std::string("\xff\xfe")));
  c.Add(Variant(2), Variant(std::string("\xfe\xff")));
  EXPECT_EQ(c.Item(Variant(std::string("\xfe\xff"))).ToLong(), 2);
}

TEST(Collection, ErrorsLeaveTheCollectionUnchanged) {
  Collection c;
  c.Add(Variant("a"), Variant("k"));
  struct Case {
    std::function<void()> call;
    long error;
  };
  std::vector<Case> cases = {
      {[&] { c.Add(Variant("b"), Variant("K")); }, err::KeyAlreadyAssociated},
      {[&] { c.Add(Variant("b"), Variant(5)); }, err::TypeMismatch},
      {[&] { c.Add(Variant("b"), Variant::Missing(), Variant(1), Variant(1)); },
       err::InvalidProcedureCall},
      {[&] { c.Add(Variant("b"), Variant::Missing(), Variant(2)); }, err::SubscriptOutOfRange},
      {[&] { c.Add(Variant("b"), Variant::Missing(), Variant("nope")); },
       err::InvalidProcedureCall},
      {[&] { c.Item(0); }, err::SubscriptOutOfRange},
      {[&] { c.Item(2); }, err::SubscriptOutOfRange},
      {[&] { c.Item(Variant(-1)); }, err::SubscriptOutOfRange},
      {[&] { c.Item(Variant("x")); }, err::InvalidProcedureCall},
      {[&] { c.Item(Variant::Null()); }, err::TypeMismatch},
      {[&] { c.Item(Variant(nullptr)); }, err::TypeMismatch},
      {[&] { c.Remove(Variant(2)); }, err::SubscriptOutOfRange},
      {[&] { c.Remove(Variant("x")); }, err::InvalidProcedureCall},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(ErrorOf(cases[i].call), cases[i].error) << "case " << i;
    EXPECT_EQ(c.Count(), 1) << "case " << i;
  }
  EXPECT_EQ(c.TryItem("x"), nullptr);
  EXPECT_EQ(c.TryItem(0), nullptr);
  EXPECT_EQ(c.TryItem("K")->ToString(), "a");
}

TEST(Collection, BeforeAndAfterByIndexOrKey) {
  Collection c;
  c.Add(Variant("b"), Variant("kb"));
  c.Add(Variant("d"));
  c.Add(Variant("a"), Variant::Missing(), Variant(1));
  c.Add(Variant("c"), Variant::Missing(), Variant::Missing(), Variant("KB"));
  c.Add(Variant("e"), Variant("ke"), Variant::Missing(), Variant(4));
  c.Add(Variant("a0"), Variant::Missing(), Variant("kb"));
  EXPECT_EQ(Texts(c), (std::vector<std::string>{"a", "a0", "b", "c", "d", "e"}));
  EXPECT_EQ(c.IndexOfKey("ke"), 6);
  EXPECT_EQ(c.IndexOfKey("kb"), 3);
}

TEST(Collection, RemoveFreesTheKeyAndShiftsPositions) {
  Collection c;
  c.Add(Variant("a"), Variant("ka"));
  c.Add(Variant("b"), Variant("kb"));
  c.Add(Variant("c"), Variant("kc"));
  c.Remove(Variant("KB"));
  EXPECT_EQ(Texts(c), (std::vector<std::string>{"a", "c"}));
  EXPECT_FALSE(c.Exists("kb"));
  EXPECT_EQ(c.Item(Variant("kc")).ToString(), "c");
  c.Remove(Variant(1));
  EXPECT_EQ(c.Item(1).ToString(), "c");
  c.Add(Variant("b2"), Variant("kb"));
  EXPECT_EQ(c.Item(Variant("kb")).ToString(), "b2");
  c.Clear();
  EXPECT_EQ(c.Count(), 0);
  EXPECT_FALSE(c.Exists("kc"));
}

TEST(Collection, ManyKeys) {
  Collection c;
  const int n = 20000;
  for (int i = 0; i < n; ++i) c.Add(Variant(i), Variant("Control" + std::to_string(i)));
  for (int i = 0; i < n; i += 7)
    EXPECT_EQ(c.Item(Variant("CONTROL" + std::to_string(i))).ToLong(), i);
  for (int i = 0; i < n; i += 2) c.Remove(Variant("control" + std::to_string(i)));
  ASSERT_EQ(c.Count(), n / 2);
  for (int i = 1; i <= c.Count(); i += 997) EXPECT_EQ(c.Item(i).ToLong(), 2 * i - 1);
  EXPECT_EQ(c.IndexOfKey("control19999"), n / 2);
  EXPECT_FALSE(c.Exists("control100"));
}

TEST(Collection, HoldsObjectsByReference) {
  auto inner = std::make_shared<Collection>();
  Collection outer;
  outer.Add(Variant(inner), Variant("inner"));
  inner->Add(Variant(1));
  EXPECT_EQ(outer.Item(Variant("inner")).ToObjectAs<Collection>()->Count(), 1);
  EXPECT_EQ(outer.Item(1).ToObjectAs<Collection>(), inner);

  // A copy has its own entries and keys; the objects in it stay shared.
  Collection copy = outer;
  copy.Add(Variant("x"), Variant("x"));
  copy.Remove(Variant("INNER"));
  EXPECT_EQ(outer.Count(), 1);
  EXPECT_TRUE(outer.Exists("inner"));
  EXPECT_FALSE(outer.Exists("x"));
  Collection copy2 = outer;
  EXPECT_EQ(copy2.Item(Variant("inner")).ToObject(), inner);
}
