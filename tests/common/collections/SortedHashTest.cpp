#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/collections/CHashObject.h"
#include "common/collections/CHashVariant.h"
#include "common/collections/CStringsList.h"
#include "common/collections/SortedTable.h"
#include "platform/automation/Collection.h"
#include "tests/common/collections/TestSupport.h"

using automation::Variant;
using tallycore::CHashObject;
using tallycore::CHashVariant;
namespace err = automation::err;

namespace {

template <class Hash>
std::vector<std::string> Keys(const Hash& h) {
  std::vector<std::string> keys;
  for (std::int32_t i = 0; i < h.Count(); ++i) keys.push_back(h.Key(static_cast<std::int16_t>(i)));
  return keys;
}

Variant NewObject() {
  return Variant(std::make_shared<tallycore::CStringsList>());
}

TEST(CHashObject, KeepsKeysSortedIgnoringCaseAndGrowsByTen) {
  CHashObject h;
  for (const char* k : {"b", "A", "c"}) h.SetItem(k, NewObject());
  EXPECT_EQ(Keys(h), (std::vector<std::string>{"A", "b", "c"}));
  EXPECT_EQ(h.Capacity(), 10);
  EXPECT_EQ(h.IndexOfItem("B"), 1);
  EXPECT_EQ(h.IndexOfItem("d"), -1);

  for (int i = 0; i < 7; ++i) h.SetItem("k" + std::to_string(i), NewObject());
  EXPECT_EQ(h.Count(), 10);
  EXPECT_EQ(h.Capacity(), 10);
  h.SetItem("eleventh", NewObject());
  EXPECT_EQ(h.Capacity(), 20);
}

TEST(CHashObject, ManyKeysInScrambledOrderAreAllFoundAtTheirSortedPositions) {
  CHashObject h;
  std::vector<std::string> keys;
  for (int i = 0; i < 200; ++i)
    keys.push_back((i % 2 ? "Key" : "key") + std::to_string((i * 73) % 200));
  for (const auto& k : keys) h.SetItem(k, NewObject());
  ASSERT_EQ(h.Count(), 200);
  const auto stored = Keys(h);
  EXPECT_TRUE(
      std::is_sorted(stored.begin(), stored.end(), [](const std::string& a, const std::string& b) {
        return automation::FoldCase(a) < automation::FoldCase(b);
      }));
  for (std::int32_t i = 0; i < h.Count(); ++i)
    EXPECT_EQ(h.IndexOfItem(stored[static_cast<std::size_t>(i)]), i);
}

TEST(CHashObject, SetItemOfAnExistingKeyReplacesTheValueAndKeepsTheKeyText) {
  CHashObject h;
  const Variant first = NewObject();
  const Variant second = NewObject();
  h.SetItem("Name", first);
  h.SetItem("NAME", second);
  ASSERT_EQ(h.Count(), 1);
  EXPECT_EQ(h.Key(0), "Name");
  EXPECT_EQ(h.GetItem("name"), second);
  h.SetItem("unset", Variant::Nothing());
  EXPECT_TRUE(h.GetItem("unset").IsNothing());
}

TEST(CHashObject, NonObjectValuesAndDefaultsRaiseObjectRequired) {
  CHashObject h;
  h.SetItem("a", NewObject());
  for (const Variant& plain : {Variant(1), Variant("text"), Variant(), Variant::Null()}) {
    SCOPED_TRACE(::testing::PrintToString(plain));
    EXPECT_TRUE(RaisesError([&] { h.SetItem("b", plain); }, err::ObjectRequired));
    EXPECT_TRUE(RaisesError([&] { h.SetItem("a", plain); }, err::ObjectRequired));
    EXPECT_TRUE(RaisesError([&] { (void)h.GetItem("a", plain); }, err::ObjectRequired));
  }
  EXPECT_EQ(Keys(h), std::vector<std::string>{"a"});
  EXPECT_TRUE(h.GetItem("a").IsObject());
  EXPECT_TRUE(h.GetItem("missing").IsNothing());
  const Variant def = NewObject();
  EXPECT_EQ(h.GetItem("missing", def), def);
}

TEST(CHashVariant, OrdersKeysAsNumbersOrAsTextByMode) {
  CHashVariant numbers;
  numbers.setSortMode(tallycore::EnumSortMode::smNumber);
  CHashVariant texts;
  EXPECT_EQ(texts.SortMode(), tallycore::EnumSortMode::smString);
  for (const char* k : {"10", "9", "100"}) {
    numbers.SetItem(k, Variant(k));
    texts.SetItem(k, Variant(k));
  }
  EXPECT_EQ(Keys(numbers), (std::vector<std::string>{"9", "10", "100"}));
  EXPECT_EQ(Keys(texts), (std::vector<std::string>{"10", "100", "9"}));

  EXPECT_EQ(numbers.GetItem("10.0"), Variant("10"));
  numbers.SetItem("09", Variant("nine"));  // the same key as 9
  EXPECT_EQ(numbers.Count(), 3);
  EXPECT_EQ(numbers.Key(0), "9");
  EXPECT_EQ(numbers.GetItem("9"), Variant("nine"));

  // Changing the mode does not re-sort; lookups use the new comparison.
  numbers.setSortMode(tallycore::EnumSortMode::smString);
  EXPECT_EQ(Keys(numbers), (std::vector<std::string>{"9", "10", "100"}));
  EXPECT_TRUE(RaisesError([&] { numbers.setSortMode(static_cast<tallycore::EnumSortMode>(2)); },
                          err::InvalidPropertyValue));
  EXPECT_EQ(numbers.SortMode(), tallycore::EnumSortMode::smString);
}

TEST(CHashVariant, NumberModeMatchesKeysByTheirLeadingNumber) {
  CHashVariant h;
  h.setSortMode(tallycore::EnumSortMode::smNumber);
  h.SetItem("5", Variant(5));
  EXPECT_EQ(h.GetItem("5.0"), Variant(5));
  EXPECT_EQ(h.GetItem("05"), Variant(5));
  EXPECT_EQ(h.GetItem(" 5 apples"), Variant(5));
  h.SetItem("abc", Variant("zero"));
  h.SetItem("xyz", Variant("also zero"));  // every key without a number is the key 0
  EXPECT_EQ(h.Count(), 2);
  EXPECT_EQ(h.GetItem("0"), Variant("also zero"));
  EXPECT_EQ(h.Key(0), "abc");
}

TEST(CHashVariant, GetItemFallsBackToTheDefaultThenNull) {
  CHashVariant h;
  EXPECT_TRUE(h.GetItem("none").IsNull());
  EXPECT_EQ(h.GetItem("none", Variant(7)), Variant(7));
  EXPECT_TRUE(h.GetItem("none", Variant::Nothing()).IsNothing());

  // Plain values are copied, objects shared.
  auto list = std::make_shared<tallycore::CStringsList>();
  h.SetItem("list", Variant(list));
  std::string text = "before";
  h.SetItem("text", Variant(text));
  text = "after";
  list->Add("seen");
  EXPECT_EQ(h.GetItem("text"), Variant("before"));
  EXPECT_EQ(h.GetItem("list").ToObjectAs<tallycore::CStringsList>()->Count(), 1);
}

TEST(CHashVariant, CapacityTruncatesAndClearResets) {
  CHashVariant h;
  for (const char* k : {"e", "d", "c", "b", "a"}) h.SetItem(k, Variant(k));
  h.setCapacity(0);
  h.setCapacity(-3);
  EXPECT_EQ(h.Capacity(), 10);
  EXPECT_EQ(h.Count(), 5);

  h.setCapacity(2);
  EXPECT_EQ(h.Capacity(), 2);
  EXPECT_EQ(Keys(h), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(h.GetItem("c").IsNull());
  h.SetItem("c", Variant("c"));
  EXPECT_EQ(h.Capacity(), 12);
  EXPECT_EQ(Keys(h), (std::vector<std::string>{"a", "b", "c"}));

  h.setCapacity(40);
  EXPECT_EQ(h.Capacity(), 40);
  EXPECT_EQ(h.Count(), 3);

  h.Clear();
  EXPECT_EQ(h.Capacity(), 0);
  EXPECT_EQ(h.Count(), 0);
  h.SetItem("x", Variant(1));
  EXPECT_EQ(h.Capacity(), 10);
}

TEST(CHashVariant, RemoveShiftsLaterEntriesAndBadPositionsRaise) {
  CHashVariant h;
  for (const char* k : {"a", "b", "c", "d"}) h.SetItem(k, Variant(k));
  h.Remove(1);
  EXPECT_EQ(Keys(h), (std::vector<std::string>{"a", "c", "d"}));
  h.RemoveItem("D");
  h.RemoveItem("zz");
  EXPECT_EQ(Keys(h), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(h.Item(1), Variant("c"));

  for (int index : {-1, 2, 100}) {
    SCOPED_TRACE(index);
    EXPECT_TRUE(RaisesError([&] { h.Remove(index); }, err::SubscriptOutOfRange));
    EXPECT_TRUE(RaisesError([&] { (void)h.Item(static_cast<std::int16_t>(index)); },
                            err::SubscriptOutOfRange));
    EXPECT_TRUE(RaisesError([&] { (void)h.Key(static_cast<std::int16_t>(index)); },
                            err::SubscriptOutOfRange));
  }
  EXPECT_EQ(Keys(h), (std::vector<std::string>{"a", "c"}));
  h.Remove(0);
  h.Remove(0);
  EXPECT_EQ(h.Count(), 0);
  EXPECT_EQ(h.Capacity(), 10);
  EXPECT_TRUE(RaisesError([&] { h.Remove(0); }, err::SubscriptOutOfRange));
}

// Growing the arrays fails as if the heap were exhausted.
class OutOfMemory : public ::testing::Test {
protected:
  void SetUp() override {
    tallycore::SortedTable::setGrowthHookForTesting([](std::size_t) { throw std::bad_alloc(); });
  }
  void TearDown() override { tallycore::SortedTable::setGrowthHookForTesting(nullptr); }
};

TEST_F(OutOfMemory, FailedGrowthRaisesSevenAndStoresNothing) {
  CHashVariant h;
  EXPECT_TRUE(RaisesError([&] { h.SetItem("a", Variant(1)); }, err::OutOfMemory));
  EXPECT_EQ(h.Count(), 0);
  EXPECT_EQ(h.Capacity(), 0);

  tallycore::SortedTable::setGrowthHookForTesting(nullptr);
  for (int i = 0; i < 10; ++i) h.SetItem(std::to_string(i), Variant(i));
  tallycore::SortedTable::setGrowthHookForTesting([](std::size_t) { throw std::bad_alloc(); });

  EXPECT_TRUE(RaisesError([&] { h.SetItem("new", Variant(1)); }, err::OutOfMemory));
  EXPECT_TRUE(RaisesError([&] { h.setCapacity(50); }, err::OutOfMemory));
  EXPECT_EQ(h.Count(), 10);
  EXPECT_EQ(h.Capacity(), 10);
  EXPECT_TRUE(h.GetItem("new").IsNull());
  h.SetItem("5", Variant("replaced"));  // replacing needs no room
  EXPECT_EQ(h.GetItem("5"), Variant("replaced"));
  h.setCapacity(4);  // shrinking needs none either
  EXPECT_EQ(h.Count(), 4);

  CHashObject o;
  EXPECT_TRUE(RaisesError([&] { o.SetItem("a", NewObject()); }, err::OutOfMemory));
  EXPECT_EQ(o.Count(), 0);
}

}  // namespace
