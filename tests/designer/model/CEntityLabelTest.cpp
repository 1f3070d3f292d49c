#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/model/CEntityLabel.h"
#include "designer/model/CStrings.h"
#include "platform/automation/Error.h"
#include "platform/automation/MemoryPropertyBag.h"
#include "platform/automation/PropertyBag.h"

using automation::MemoryPropertyBag;
using automation::PropertyBag;
using automation::Variant;
using tfcanvas::CEntityElement;
using tfcanvas::CEntityLabel;
using tfcanvas::CStrings;

namespace {

std::shared_ptr<CEntityElement> Element(const std::string& name) {
  auto e = std::make_shared<CEntityElement>();
  e->setName(name);
  return e;
}

MemoryPropertyBag Written(CEntityLabel& label) {
  MemoryPropertyBag bag(true);
  PropertyBag wrapper(bag);
  label.WriteProperties(wrapper);
  return bag;
}

void ReadInto(CEntityLabel& label, MemoryPropertyBag& bag) {
  PropertyBag wrapper(bag);
  label.ReadProperties(wrapper);
}

// A bag with the given element count and the entries of `elements` under
// "BillElements" followed by their number.
MemoryPropertyBag LabelBag(const Variant& count,
                           const std::vector<std::pair<int, std::string>>& elements) {
  MemoryPropertyBag bag(true);
  bag.Write("BillElementsCount", count);
  for (const auto& [number, name] : elements)
    bag.Write("BillElements" + std::to_string(number), Variant(Element(name)));
  return bag;
}

std::vector<std::string> ElementNames(CEntityLabel& label) {
  std::vector<std::string> names;
  for (std::int32_t i = 1; i <= label.BillElements()->Count(); ++i)
    names.push_back(label.BillElement(i)->Name());
  return names;
}

int ErrorNumberOf(auto&& call) {
  try {
    call();
  } catch (const automation::Error& e) {
    return static_cast<int>(e.Number());
  }
  return 0;
}

}  // namespace

TEST(CEntityLabelPersistence, WritesKeysInOrderWithOneKeyPerElement) {
  CEntityLabel label;
  label.setBillHeight(150);
  for (const char* name : {"a", "b", "c"}) label.BillElements()->Add(Variant(Element(name)));
  auto bag = Written(label);
  EXPECT_EQ(bag.Names(),
            (std::vector<std::string>{"BillHeight", "ColScales", "RowScales", "BillElementsCount",
                                      "BillElements1", "BillElements2", "BillElements3"}));
  EXPECT_EQ(bag.Find("BillElementsCount")->value, Variant("3"));
  EXPECT_EQ(bag.Find("ColScales")->progId, "tfcanvas.CStrings");
  EXPECT_EQ(bag.Find("BillElements2")->progId, "tfcanvas.CEntityElement");
}

// The stock goes after the last element, where a reader that knows only the
// older keys has read everything it knows; it reads back in sequence.
TEST(CEntityLabelPersistence, TheStockIsKeptAfterTheElements) {
  CEntityLabel label;
  for (const char* name : {"a", "b"}) label.BillElements()->Add(Variant(Element(name)));
  label.setStock(R"({"name":"Roll 60x40"})");
  auto bag = Written(label);
  EXPECT_EQ(bag.Names(), (std::vector<std::string>{"ColScales", "RowScales", "BillElementsCount",
                                                   "BillElements1", "BillElements2", "Stock"}));
  CEntityLabel copy;
  ReadInto(copy, bag);
  EXPECT_EQ(copy.Stock(), label.Stock());
  EXPECT_EQ(ElementNames(copy), (std::vector<std::string>{"a", "b"}));
}

TEST(CEntityLabelPersistence, EmptyLabelWritesItsEmptyListsOnly) {
  CEntityLabel label;
  EXPECT_EQ(Written(label).Names(), (std::vector<std::string>{"ColScales", "RowScales"}));
}

TEST(CEntityLabelPersistence, RoundTripRestoresPageScalesAndElements) {
  CEntityLabel label;
  label.setBillWidth(300);
  label.setBillHeight(150);
  label.ColScales()->AddItems("-1,54,109");
  label.RowScales()->AddItems("-1,22");
  label.BillElements()->Add(Variant(Element("品名")));
  label.BillElements()->Add(Variant(Element("数量")));
  auto bag = Written(label);

  CEntityLabel copy;
  ReadInto(copy, bag);
  EXPECT_EQ(copy.BillWidth(), 300);
  EXPECT_EQ(copy.BillHeight(), 150);
  EXPECT_EQ(copy.ColScales()->toString(), "-1,54,109");
  EXPECT_EQ(copy.RowScales()->toString(), "-1,22");
  EXPECT_EQ(ElementNames(copy), (std::vector<std::string>{"品名", "数量"}));
}

TEST(CEntityLabelPersistence, ElementEntriesThatAreAbsentOrNotElementsAreSkipped) {
  // Count 2, only the first present.
  auto bag = LabelBag(Variant("2"), {{1, "a"}});
  CEntityLabel label;
  ReadInto(label, bag);
  EXPECT_EQ(ElementNames(label), std::vector<std::string>{"a"});

  // A gap, a scalar in place of an element, and an entry beyond the count.
  MemoryPropertyBag mixed = LabelBag(Variant("4"), {{1, "a"}, {3, "c"}, {5, "e"}});
  mixed.Write("BillElements4", Variant("not an element"));
  CEntityLabel other;
  ReadInto(other, mixed);
  EXPECT_EQ(ElementNames(other), (std::vector<std::string>{"a", "c"}));
}

TEST(CEntityLabelPersistence, HostileElementCountEndsAfterTheLastEntry) {
  auto bag = LabelBag(Variant("2147483647"), {{1, "a"}});
  CEntityLabel label;
  ReadInto(label, bag);
  EXPECT_EQ(ElementNames(label), std::vector<std::string>{"a"});
}

TEST(CEntityLabelPersistence, ReadingTwiceAppendsTheSecondSetOfElements) {
  auto first = LabelBag(Variant("1"), {{1, "a"}});
  auto second = LabelBag(Variant("2"), {{1, "b"}, {2, "c"}});
  CEntityLabel label;
  ReadInto(label, first);
  ReadInto(label, second);
  EXPECT_EQ(ElementNames(label), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(CEntityLabelPersistence, EachStepOnItsOwn) {
  MemoryPropertyBag bag(true);
  bag.Write("BillWidth", Variant("wide"));
  bag.Write("BillHeight", Variant("80"));
  bag.Write("ColScales", Variant("-1,54"));  // a text where a list belongs
  bag.Write("BillElementsCount", Variant("1"));
  bag.Write("BillElements1", Variant(Element("a")));

  CEntityLabel label;
  label.setBillWidth(300);
  auto scales = label.ColScales();
  scales->Add("7");
  ReadInto(label, bag);
  EXPECT_EQ(label.BillWidth(), 300);
  EXPECT_EQ(label.BillHeight(), 80);
  EXPECT_EQ(label.ColScales(), scales) << "a value that is no list keeps the old list";
  EXPECT_EQ(ElementNames(label), std::vector<std::string>{"a"});
}

TEST(CEntityLabelModel, ListsAndCollectionAreCreatedWhenFirstUsed) {
  MemoryPropertyBag empty(true);
  CEntityLabel label;
  ReadInto(label, empty);
  ASSERT_NE(label.ColScales(), nullptr);
  EXPECT_EQ(label.ColScales()->Count(), 0);
  EXPECT_EQ(label.BillElements()->Count(), 0);

  label.RowScales()->Add("5");
  label.setRowScales(nullptr);
  ASSERT_NE(label.RowScales(), nullptr);
  EXPECT_EQ(label.RowScales()->Count(), 0);
  auto elements = label.BillElements();
  EXPECT_EQ(label.BillElements(), elements);
}

TEST(CEntityLabelModel, BillElementCountsFromOneAndRefusesBadItems) {
  CEntityLabel label;
  auto a = Element("a");
  label.BillElements()->Add(Variant(a));
  label.BillElements()->Add(Variant("text"));
  label.BillElements()->Add(Variant(std::make_shared<CStrings>()));
  EXPECT_EQ(label.BillElement(1), a);
  EXPECT_EQ(ErrorNumberOf([&] { label.BillElement(0); }), automation::err::SubscriptOutOfRange);
  EXPECT_EQ(ErrorNumberOf([&] { label.BillElement(4); }), automation::err::SubscriptOutOfRange);
  EXPECT_EQ(ErrorNumberOf([&] { label.BillElement(2); }), automation::err::TypeMismatch);
  EXPECT_EQ(ErrorNumberOf([&] { label.BillElement(3); }), automation::err::TypeMismatch);
}
