#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/collections/CHashTable.h"
#include "designer/model/CRegistBook.h"
#include "designer/model/CStrings.h"
#include "platform/automation/Collection.h"
#include "tests/common/collections/TestSupport.h"

using automation::Variant;
namespace err = automation::err;

namespace {

template <class Table>
class KeyedTableTest : public ::testing::Test {
protected:
  // A=1, B=2, then a=3: "a" replaces "A" and moves to the end.
  std::shared_ptr<Table> MakeBa() {
    auto t = std::make_shared<Table>();
    t->SetKeyValue("A", Variant(1));
    t->SetKeyValue("B", Variant(2));
    t->SetKeyValue("a", Variant(3));
    return t;
  }

  static std::vector<std::string> Keys(const Table& t) {
    std::vector<std::string> keys;
    for (std::int16_t i = 1; i <= t.Count(); ++i) keys.push_back(t.Key(i));
    return keys;
  }
};

using TableTypes = ::testing::Types<tallycore::CHashTable, tfcanvas::CRegistBook>;
TYPED_TEST_SUITE(KeyedTableTest, TableTypes);

TYPED_TEST(KeyedTableTest, SettingAPresentKeyReplacesAndMovesItToTheEnd) {
  auto t = this->MakeBa();
  ASSERT_EQ(t->Count(), 2);
  EXPECT_EQ(t->Key(1), "B");
  EXPECT_EQ(t->Item(1), Variant(2));
  EXPECT_EQ(t->Key(2), "a");  // written as in the latest call
  EXPECT_EQ(t->Item(2), Variant(3));

  EXPECT_EQ(t->GetKeyValue("b", Variant(0)), Variant(2));
  EXPECT_EQ(t->GetKeyValue("A", Variant(0)), Variant(3));
  EXPECT_EQ(t->GetKeyValue("C", Variant(-1)), Variant(-1));
  EXPECT_EQ(t->GetKeyValue("ä", Variant("none")), Variant("none"));

  t->SetKeyValue("Ä", Variant("umlaut"));
  EXPECT_EQ(t->GetKeyValue("ä", Variant()), Variant("umlaut"));  // letter case folds beyond ASCII
}

TYPED_TEST(KeyedTableTest, GetKeyValueHandsBackTheKindItsDefaultAsksFor) {
  auto list = std::make_shared<tfcanvas::CStrings>();
  auto t = this->MakeBa();  // B=2, a=3
  t->SetKeyValue("obj", Variant(list));
  t->SetKeyValue("unset", Variant::Nothing());
  const Variant other(std::make_shared<tfcanvas::CStrings>());
  struct Case {
    const char* key;
    Variant defValue;
    Variant expected;
  };
  const Case cases[] = {
      {"obj", Variant::Nothing(), Variant(list)},
      {"obj", other, Variant(list)},
      {"unset", other, Variant::Nothing()},
      {"obj", Variant(0), Variant(0)},  // an object has no plain value
      {"obj", Variant(), Variant()},
      {"B", Variant::Nothing(), Variant::Nothing()},  // a number is no object
      {"B", other, other},
      {"B", Variant("x"), Variant(2)},
      {"none", other, other},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(t->GetKeyValue(c.key, c.defValue), c.expected) << c.key << " default " << c.defValue;
  }
  EXPECT_EQ(t->Item(3), Variant(list));  // Item hands back whatever is stored
}

TYPED_TEST(KeyedTableTest, FindComparesExactlyAndTracksTheNearestNeighbour) {
  auto t = this->MakeBa();  // B at 1, a at 2; in code-unit order B < a
  struct Case {
    const char* key;
    bool minLarger;
    bool maxSmaller;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"B", false, false, 1}, {"b", false, false, 0}, {"a", false, false, 2},
      {"A", false, false, 0}, {"AA", true, false, 1}, {"AA", false, true, 0},
      {"C", false, true, 1},  {"C", true, false, 2},  {"C", true, true, 1},
      {"b", false, true, 2},  {"b", true, false, 0},  {"", true, false, 1},
      {"a", true, true, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(t->Find(c.key, c.minLarger, c.maxSmaller), c.expected)
        << c.key << " minLarger=" << c.minLarger << " maxSmaller=" << c.maxSmaller;
  }

  // The smallest greater key wins however the entries are ordered.
  auto u = std::make_shared<TypeParam>();
  for (const char* k : {"m", "d", "k", "z", "e"}) u->SetKeyValue(k, Variant(0));
  EXPECT_EQ(u->Key(static_cast<std::int16_t>(u->Find("c", true))), "d");
  EXPECT_EQ(u->Key(static_cast<std::int16_t>(u->Find("l", false, true))), "k");
  EXPECT_EQ(std::make_shared<TypeParam>()->Find("x", true, true), 0);
}

TYPED_TEST(KeyedTableTest, CodeUnitOrderPutsCharactersAboveFFFFBeforePrivateUseAndFullwidth) {
  using Base = tallycore::BasicKeyedTable<TypeParam>;
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"a", "b", -1},
      {"B", "a", -1},
      {"ab", "a", 1},
      {"", "", 0},
      {"\u00e9", "z", 1},
      {"\U0001F600", "\uFF21", -1},  // surrogate pair D83D.. sorts below FF21
      {"\U0001F600", "\uD7FB", 1},
      {"\uFF21", "\uFF21", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Base::CompareCodeUnits(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TYPED_TEST(KeyedTableTest, RemovalsIgnoreMissingEntriesAndBadPositionsRaise) {
  auto t = this->MakeBa();
  t->Remove(5);
  t->Remove(0);
  t->Remove(-1);
  t->RemoveByKey("nope");
  EXPECT_EQ(this->Keys(*t), (std::vector<std::string>{"B", "a"}));

  for (int index : {0, 3, -1}) {
    SCOPED_TRACE(index);
    EXPECT_TRUE(RaisesError([&] { (void)t->Item(static_cast<std::int16_t>(index)); },
                            err::SubscriptOutOfRange));
    EXPECT_TRUE(RaisesError([&] { (void)t->Key(static_cast<std::int16_t>(index)); },
                            err::SubscriptOutOfRange));
  }

  t->RemoveByKey("b");
  EXPECT_EQ(this->Keys(*t), std::vector<std::string>{"a"});
  t->SetKeyValue("c", Variant(4));
  t->Remove(1);
  EXPECT_EQ(this->Keys(*t), std::vector<std::string>{"c"});
  EXPECT_EQ(t->GetKeyValue("a", Variant("gone")), Variant("gone"));
  t->Clear();
  EXPECT_EQ(t->Count(), 0);
  EXPECT_EQ(t->Find("c"), 0);
}

TYPED_TEST(KeyedTableTest, CloneCopiesKeysAndSharesObjects) {
  auto shared = std::make_shared<tfcanvas::CStrings>();
  auto source = std::make_shared<TypeParam>();
  source->SetKeyValue("x", Variant(1));
  source->SetKeyValue("obj", Variant(shared));

  auto t = this->MakeBa();
  t->Clone(source);
  EXPECT_EQ(this->Keys(*t), (std::vector<std::string>{"x", "obj"}));

  source->SetKeyValue("x", Variant(9));  // moves x behind obj in the source only
  source->RemoveByKey("obj");
  EXPECT_EQ(this->Keys(*t), (std::vector<std::string>{"x", "obj"}));
  EXPECT_EQ(t->Item(1), Variant(1));
  EXPECT_EQ(t->GetKeyValue("obj", Variant::Nothing()).ToObject(), shared);

  t->Clone(t);  // from itself: unchanged
  EXPECT_EQ(this->Keys(*t), (std::vector<std::string>{"x", "obj"}));

  EXPECT_TRUE(RaisesError([&] { t->Clone(nullptr); }, err::ObjectNotSet));
  EXPECT_EQ(t->Count(), 2);  // a failed clone loses nothing
}

TYPED_TEST(KeyedTableTest, CountOverflowsPast32767Entries) {
  auto t = std::make_shared<TypeParam>();
  for (int i = 0; i < 32767; ++i) t->SetKeyValue("k" + std::to_string(i), Variant(i));
  EXPECT_EQ(t->Count(), 32767);
  EXPECT_EQ(t->Key(32767), "k32766");
  t->SetKeyValue("extra", Variant(0));
  EXPECT_TRUE(RaisesError([&] { (void)t->Count(); }, err::Overflow));
  EXPECT_EQ(t->GetKeyValue("extra", Variant(-1)), Variant(0));
  EXPECT_EQ(t->Find("extra"), 32768);

  auto copy = std::make_shared<TypeParam>();
  copy->Clone(t);  // a clone takes every entry, not only those Count can tell
  EXPECT_EQ(copy->GetKeyValue("extra", Variant(-1)), Variant(0));
}

}  // namespace
