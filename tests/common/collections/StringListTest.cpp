#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/collections/CStringsList.h"
#include "designer/model/CStrings.h"
#include "platform/automation/Collection.h"
#include "platform/automation/MemoryPropertyBag.h"
#include "platform/automation/PropertyBag.h"
#include "tests/common/collections/TestSupport.h"

using automation::Variant;
namespace err = automation::err;

namespace {

using Items = std::vector<std::string>;

template <class List>
std::shared_ptr<List> MakeList(const Items& items) {
  auto list = std::make_shared<List>();
  for (const auto& s : items) list->Add(s);
  return list;
}

template <class List>
class StringListTest : public ::testing::Test {
protected:
  std::shared_ptr<List> Make(const Items& items = {}) { return MakeList<List>(items); }
};

using ListTypes = ::testing::Types<tallycore::CStringsList, tfcanvas::CStrings>;
TYPED_TEST_SUITE(StringListTest, ListTypes);

TYPED_TEST(StringListTest, NewListIsEmpty) {
  auto list = this->Make();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->toString(), "");
  EXPECT_EQ(list->toCollection()->Count(), 0);
}

TYPED_TEST(StringListTest, AddItemsSplitsAtEveryDelimiter) {
  struct Case {
    std::string text;
    std::string delimiter;
    Items expected;
  };
  const Case cases[] = {
      {"6,8,9,10,11,12,14,16,18,20,22,24,26,28,36,48,72",
       ",",
       {"6", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48",
        "72"}},
      {"a,,b", ",", {"a", "", "b"}},
      {",a,", ",", {"", "a", ""}},
      {"", ",", {}},
      {"a,b", "", {"a,b"}},
      {"a::b:c", "::", {"a", "b:c"}},
      {"aXbxc", "x", {"aXb", "c"}},  // the delimiter matches case-sensitively
      {"数量|单价", "|", {"数量", "单价"}},
  };
  for (const auto& c : cases) {
    auto list = this->Make({"first"});
    list->AddItems(c.text, c.delimiter);
    Items expected{"first"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(list->Items(), expected)
        << "text '" << c.text << "' delimiter '" << c.delimiter << "'";
  }
  auto list = this->Make();
  list->AddItems("x;y");  // default delimiter is a comma
  EXPECT_EQ(list->Items(), Items{"x;y"});
}

TYPED_TEST(StringListTest, ToStringDropsOnlyLeadingEmptyItems) {
  struct Case {
    Items items;
    std::string delimiter;
    std::string expected;
  };
  const Case cases[] = {
      {{"a", "b"}, ",", "a,b"}, {{"", "a"}, ",", "a"}, {{"", "", "a", "", "b"}, ",", "a,,b"},
      {{"a", ""}, ",", "a,"},   {{"", ""}, ",", ""},   {{"a", "b", "c"}, " / ", "a / b / c"},
      {{"a", "b"}, "", "ab"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(this->Make(c.items)->toString(c.delimiter), c.expected)
        << ::testing::PrintToString(c.items);
  }
}

TYPED_TEST(StringListTest, IndexOfIgnoresCaseButIsEqualDoesNot) {
  auto lower = this->Make({"x", "abc", "ABC"});
  EXPECT_EQ(lower->IndexOf("ABC"), 1);
  EXPECT_EQ(lower->IndexOf("missing"), -1);
  EXPECT_EQ(this->Make({"ÄÖ"})->IndexOf("äö"), 0);

  EXPECT_FALSE(this->Make({"ABC"})->IsEqual(this->Make({"abc"})));
  EXPECT_TRUE(this->Make({"a", "", "b"})->IsEqual(this->Make({"a", "", "b"})));
  EXPECT_FALSE(this->Make({"a"})->IsEqual(this->Make({"a", "b"})));
  EXPECT_FALSE(this->Make({"a", "b"})->IsEqual(this->Make({"b", "a"})));
  EXPECT_TRUE(this->Make()->IsEqual(this->Make()));
  EXPECT_FALSE(this->Make()->IsEqual(nullptr));
}

TYPED_TEST(StringListTest, DeleteAndDelRemoveOneItem) {
  auto list = this->Make({"a", "B", "b", "c"});
  list->Delete("b");  // the first match ignoring case
  EXPECT_EQ(list->Items(), (Items{"a", "b", "c"}));
  list->Delete("zz");
  EXPECT_EQ(list->Count(), 3);

  list->Del(2);
  EXPECT_EQ(list->Items(), (Items{"a", "b"}));
  list->Del(0);
  EXPECT_EQ(list->Items(), Items{"b"});
  list->Del(0);
  EXPECT_EQ(list->Count(), 0);
}

TYPED_TEST(StringListTest, BadIndexRaisesSubscriptOutOfRangeAndChangesNothing) {
  auto list = this->Make({"a", "b"});
  for (int index : {-1, 2, 40000}) {
    SCOPED_TRACE(index);
    EXPECT_TRUE(RaisesError([&] { (void)list->items(index); }, err::SubscriptOutOfRange));
    EXPECT_TRUE(RaisesError([&] { (void)list->Item(index); }, err::SubscriptOutOfRange));
    EXPECT_TRUE(RaisesError([&] { list->setItem(index, "x"); }, err::SubscriptOutOfRange));
    if (index <= 32767) {
      EXPECT_TRUE(RaisesError([&] { list->Del(static_cast<std::int16_t>(index)); },
                              err::SubscriptOutOfRange));
    }
  }
  EXPECT_EQ(list->Items(), (Items{"a", "b"}));
  EXPECT_TRUE(RaisesError([&] { this->Make()->Del(0); }, err::SubscriptOutOfRange));

  list->setItem(1, "B");
  EXPECT_EQ((*list)[1], "B");
  EXPECT_EQ(list->items(0), "a");
}

TYPED_TEST(StringListTest, GrowingPast32767ItemsOverflowsAndChangesNothing) {
  auto list = this->Make();
  list->AddItems(std::string(32765, ','));  // 32766 empty items
  ASSERT_EQ(list->Count(), 32766);

  EXPECT_TRUE(RaisesError([&] { list->AddItems("a,b"); }, err::Overflow));
  auto two = std::make_shared<automation::Collection>();
  two->Add(Variant(1));
  two->Add(Variant(2));
  EXPECT_TRUE(RaisesError([&] { list->AddCollection(two); }, err::Overflow));
  EXPECT_EQ(list->Count(), 32766);

  list->Add("last");
  EXPECT_EQ(list->Count(), 32767);
  EXPECT_TRUE(RaisesError([&] { list->Add("one more"); }, err::Overflow));
  EXPECT_EQ(list->Count(), 32767);
  EXPECT_EQ(list->Item(32766), "last");
}

TYPED_TEST(StringListTest, AddCollectionAppendsTextForms) {
  auto coll = std::make_shared<automation::Collection>();
  coll->Add(Variant(-1));
  coll->Add(Variant(54.5));
  coll->Add(Variant("x"));
  coll->Add(Variant(std::int16_t{109}));
  auto list = this->Make({"first"});
  list->AddCollection(coll);
  EXPECT_EQ(list->Items(), (Items{"first", "-1", "54.5", "x", "109"}));

  EXPECT_TRUE(RaisesError([&] { list->AddCollection(nullptr); }, err::ObjectNotSet));

  // One item that has no text form: nothing of the collection is added.
  auto bad = std::make_shared<automation::Collection>();
  bad->Add(Variant("ok"));
  bad->Add(Variant(this->Make()));
  EXPECT_THROW(list->AddCollection(bad), automation::Error);
  EXPECT_EQ(list->Count(), 5);
}

TYPED_TEST(StringListTest, CloneCopyAndToCollectionHandOutCopies) {
  auto list = this->Make({"a", "b"});
  std::shared_ptr<TypeParam> clone = list->Clone();
  EXPECT_EQ(clone->ClassName(), list->ClassName());
  EXPECT_TRUE(clone->IsEqual(list));
  clone->setItem(0, "changed");
  EXPECT_EQ(list->Item(0), "a");

  auto target = this->Make({"old", "older", "oldest"});
  target->Copy(list);
  EXPECT_EQ(target->Items(), (Items{"a", "b"}));
  list->Add("c");
  EXPECT_EQ(target->Count(), 2);
  target->Copy(target);
  EXPECT_EQ(target->Items(), (Items{"a", "b"}));
  EXPECT_TRUE(RaisesError([&] { target->Copy(nullptr); }, err::ObjectNotSet));
  EXPECT_EQ(target->Count(), 2);

  auto coll = list->toCollection();
  ASSERT_EQ(coll->Count(), 3);
  EXPECT_EQ(coll->Item(1), Variant("a"));
  EXPECT_EQ(coll->Item(3), Variant("c"));
  EXPECT_EQ(coll->KeyAt(1), "");
  list->setItem(0, "z");
  EXPECT_EQ(coll->Item(1), Variant("a"));

  list->Clear();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->toString(), "");
}

TYPED_TEST(StringListTest, WritesCountAndNonEmptyItemsAndReadsThemBack) {
  auto list = this->Make({"-1", "", "54"});
  automation::MemoryPropertyBag bag(/*storeAsText=*/true);
  list->Save(bag, false, true);
  EXPECT_EQ(bag.Names(), (Items{"Count", "Item0", "Item2"}));
  EXPECT_EQ(bag.Find("Count")->value, Variant("3"));
  EXPECT_EQ(bag.Find("Item0")->value, Variant("-1"));
  EXPECT_EQ(bag.Find("Item2")->value, Variant("54"));

  auto back = this->Make({"previous"});
  back->Load(bag, nullptr);
  EXPECT_EQ(back->Items(), (Items{"-1", "", "54"}));

  automation::MemoryPropertyBag empty;
  this->Make()->Save(empty, false, true);
  EXPECT_TRUE(empty.Names().empty());
  back->Load(empty, nullptr);  // no "Count": the list is cleared
  EXPECT_EQ(back->Count(), 0);
}

TYPED_TEST(StringListTest, BadStoredCountFailsTheReadAndKeepsTheList) {
  struct Case {
    Variant count;
    long error;
  };
  const Case cases[] = {
      {Variant("-1"), err::SubscriptOutOfRange},
      {Variant("32768"), err::Overflow},
      {Variant("many"), err::TypeMismatch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.count));
    automation::MemoryPropertyBag bag;
    bag.Write("Count", c.count);
    bag.Write("Item0", Variant("x"));
    auto list = this->Make({"kept"});
    EXPECT_TRUE(RaisesError([&] { list->Load(bag, nullptr); }, c.error));
    EXPECT_EQ(list->Items(), Items{"kept"});
  }

  // An item that does not convert to text ends the read with its error.
  automation::MemoryPropertyBag bag;
  bag.Write("Count", Variant(2));
  bag.Write("Item0", Variant("x"));
  bag.Write("Item1", Variant::Null());
  auto list = this->Make({"kept"});
  EXPECT_THROW(list->Load(bag, nullptr), automation::Error);
  EXPECT_EQ(list->Items(), Items{"kept"});
}

}  // namespace
